/*
 * Follows the desktop's colour-scheme preference from the freedesktop settings portal over the
 * session bus, switching the application between its platform style and palette and a dark Fusion
 * palette. The constructor keeps the platform palette and style name, subscribes to SettingChanged
 * and asks Read once without waiting; both answers end in Apply. Apply darkens only when dark is
 * preferred and the platform palette is light, and restores only what it darkened. Without a
 * session bus nothing changes.
 */
#include "app/DesktopScheme.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStyle>
#include <QStyleFactory>

namespace vexlan {

namespace {

const char* const kPortal = "org.freedesktop.portal.Desktop";
const char* const kPortalPath = "/org/freedesktop/portal/desktop";
const char* const kSettings = "org.freedesktop.portal.Settings";
const char* const kAppearance = "org.freedesktop.appearance";
// The portal's prefer-dark value; any other value restores the platform look.
constexpr uint kPrefersDark = 1;

// A window colour with lightness below 128 of 255 counts as dark; the grey 0x2D used below has
// lightness 45.
bool IsDark(const QPalette& palette) {
    return palette.color(QPalette::Window).lightness() < 128;
}

QPalette DarkPalette() {
    QPalette palette;
    const QColor window(0x2D, 0x2D, 0x2D), base(0x1E, 0x1E, 0x1E), text(0xEE, 0xEE, 0xEE);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::ToolTipBase, base);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::PlaceholderText, QColor(0x90, 0x90, 0x90));
    palette.setColor(QPalette::Button, window);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::white);
    palette.setColor(QPalette::Light, QColor(0x45, 0x45, 0x45));
    palette.setColor(QPalette::Midlight, QColor(0x3A, 0x3A, 0x3A));
    palette.setColor(QPalette::Mid, QColor(0x25, 0x25, 0x25));
    palette.setColor(QPalette::Dark, QColor(0x1A, 0x1A, 0x1A));
    palette.setColor(QPalette::Shadow, Qt::black);
    palette.setColor(QPalette::Highlight, QColor(0x35, 0x84, 0xE4));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, QColor(0x78, 0xAE, 0xED));
    // Disabled text in the three text roles is mid grey, so it reads as disabled on the dark
    // background.
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, QColor(0x80, 0x80, 0x80));
    return palette;
}

// The portal's Read answers a variant holding the value's variant.
uint SchemeOf(QVariant value) {
    // Unwraps nested QDBusVariant layers until a plain value remains; a value that does not
    // convert gives 0 from toUInt, which restores the platform look.
    while (value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value.toUInt();
}

} // namespace

CDesktopScheme::CDesktopScheme(QApplication& application)
    : application_(application), platformPalette_(QApplication::palette()),
      platformStyle_(application.style()->name()) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a session bus the platform look stays for the whole run.
    if (!bus.isConnected())
        return;
    bus.connect(kPortal, kPortalPath, kSettings, "SettingChanged", this,
                SLOT(SettingChanged(QString, QString, QDBusVariant)));
    QDBusMessage read = QDBusMessage::createMethodCall(kPortal, kPortalPath, kSettings, "Read");
    read << QString(kAppearance) << QString("color-scheme");
    // Asked without waiting: a desktop without a portal must not hold up the window.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(read, 2000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* call) {
                const QDBusPendingReply<QDBusVariant> reply = *call;
                if (!reply.isError())
                    Apply(SchemeOf(reply.value().variant()));
                // deleteLater, because the watcher is still emitting finished while this runs.
                call->deleteLater();
            });
}

void CDesktopScheme::SettingChanged(const QString& group, const QString& key,
                                    const QDBusVariant& value) {
    // Other portal settings arrive on the same signal and are ignored.
    if (group == kAppearance && key == "color-scheme")
        Apply(SchemeOf(value.variant()));
}

void CDesktopScheme::Apply(uint scheme) {
    // A platform palette that is already dark is left alone, and darkened_ stops a repeated dark
    // notice from recreating the style.
    if (scheme == kPrefersDark && !darkened_ && !IsDark(platformPalette_)) {
        // Fusion draws every widget from the palette, so the whole window turns dark.
        QApplication::setStyle(QStyleFactory::create("Fusion"));
        QApplication::setPalette(DarkPalette());
        darkened_ = true;
    } else if (scheme != kPrefersDark && darkened_) {
        // Returns to the style name and palette captured at construction.
        QApplication::setStyle(QStyleFactory::create(platformStyle_));
        QApplication::setPalette(platformPalette_);
        darkened_ = false;
    }
}

} // namespace vexlan
