#pragma once

#include <QApplication>
#include <QDBusVariant>
#include <QObject>
#include <QPalette>
#include <QString>

namespace vexlan {

// Follows the desktop's light or dark preference where the platform theme does not hand it to
// Qt (GNOME with Qt 6.4): the preference is read from the desktop portal at start and whenever
// it changes. A platform palette that is dark already, or no portal, leaves everything as it is.
class CDesktopScheme : public QObject {
    Q_OBJECT
public:
    explicit CDesktopScheme(QApplication& application);
    // The portal's color-scheme value: 1 prefers dark, 0 (no preference) and 2 prefer light.
    void Apply(uint scheme);

private slots:
    void SettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    QApplication& application_;
    QPalette platformPalette_;
    QString platformStyle_;
    bool darkened_ = false;
};

} // namespace vexlan
