#pragma once

#include <QDockWidget>
#include <memory>

#include "app/TagTreeModel.h"
#include "format/TagCatalog.h"
#include "format/TagLinks.h"
#include "session/Document.h"

class QLineEdit;
class QPlainTextEdit;
class QStackedWidget;
class QTextBrowser;
class QTreeView;

namespace vexlan {

class CBitmapPreview;
class CModelPreview;
class IShellPrompts;

// The Tags pane: every tag of the open map in a tree by class, a filter on their paths, the
// selected tag's info text (read as the Selection Info dialog reads it), every tag it refers to
// and every tag that refers to it as links, and a preview of bitmaps and models. Another map (or
// none) shows at once.
class CTagsPane : public QDockWidget, public IDocumentObserver {
public:
    // The bitmap preview's exports are told by `teller`.
    CTagsPane(const CDocument& document, const CTeller& teller, IShellPrompts& prompts,
              QWidget* parent = nullptr);
    ~CTagsPane() override;
    void DocumentChanged(const DocumentChange& change) override;

    // The open map's tags anew (after an open, a reload or a close).
    void Refresh();
    void SetFilter(const QString& text);
    // Selects the tag with this index, clearing a filter that hides it.
    void SelectTag(int index);
    // What a reference link does: selects the tag with that id.
    void SelectTagId(uint32_t id);
    // The tag selected; -1 for none.
    int SelectedTag() const { return selected_; }

    const CTagTreeModel& Model() const { return *model_; }
    QLineEdit* FilterBox() const { return filter_; }
    QTreeView* Tree() const { return tree_; }
    QPlainTextEdit* InfoText() const { return info_; }
    QTextBrowser* References() const { return references_; }
    QTextBrowser* ReferencedBy() const { return referencedBy_; }
    CBitmapPreview* BitmapPreview() const { return bitmap_; }
    CModelPreview* ModelPreview() const { return modelView_; }
    // The preview page shown: 0 none, 1 bitmap, 2 model.
    int PreviewPage() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowTag(int index);
    void ShowReferences(int index);
    // Shows a preview page, or hides the empty one.
    void ShowPreview(int page);
    // The links between the map's tags, found when a tag is first shown after an open.
    const CTagLinks& Links();
    QString LinkTo(int index) const;

    const CDocument& document_;
    std::unique_ptr<CTagCatalog> catalog_;
    CTagTreeModel* model_;
    QLineEdit* filter_;
    QTreeView* tree_;
    QPlainTextEdit* info_;
    QTextBrowser* references_;
    QTextBrowser* referencedBy_;
    std::unique_ptr<CTagLinks> links_;
    QStackedWidget* previews_;
    CBitmapPreview* bitmap_;
    CModelPreview* modelView_;
    int selected_ = -1;
    bool unlisted_ = false; // another map came while the pane was hidden
    std::unique_ptr<CDocumentSubscription> subscription_;
};

} // namespace vexlan
