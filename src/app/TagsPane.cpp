#include "app/TagsPane.h"

#include <QFontDatabase>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

#include "app/BitmapPreview.h"
#include "app/ModelPreview.h"
#include "common/Format.h"
#include "format/TagClassNames.h"
#include "session/MapTagLinks.h"

namespace vexlan {

namespace {

enum PreviewPage { kNoPreview, kBitmapPage, kModelPage };
const char* const kTagScheme = "tag";

QString ReadableInfo(const std::string& text) {
    std::string readable = WithReadableClassCodes(text);
    std::erase(readable, '\r');
    return QString::fromStdString(readable);
}

} // namespace

CTagsPane::CTagsPane(const CDocument& document, const CTeller& teller, IShellPrompts& prompts,
                     QWidget* parent)
    : QDockWidget("Tags", parent), document_(document), catalog_(std::make_unique<CTagCatalog>()) {
    setObjectName("tags"); // the window keeps the pane's place under this name
    model_ = new CTagTreeModel(this);
    filter_ = new QLineEdit;
    filter_->setPlaceholderText("Filter by path");
    filter_->setClearButtonEnabled(true);
    tree_ = new QTreeView;
    tree_->setModel(model_);
    tree_->setHeaderHidden(true);
    tree_->setUniformRowHeights(true); // lays out thousands of rows without measuring each
    info_ = new QPlainTextEdit;
    info_->setReadOnly(true);
    info_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    info_->setLineWrapMode(QPlainTextEdit::NoWrap);
    references_ = new QTextBrowser;
    references_->setOpenLinks(false);
    referencedBy_ = new QTextBrowser;
    referencedBy_->setOpenLinks(false);
    bitmap_ = new CBitmapPreview(document, teller, prompts);
    modelView_ = new CModelPreview(document, teller.Log());
    previews_ = new QStackedWidget;
    previews_->addWidget(new QWidget);
    previews_->addWidget(bitmap_);
    previews_->addWidget(modelView_);
    previews_->hide(); // until a tag with a preview is shown: the tree takes its room

    auto* browse = new QWidget;
    auto* layout = new QVBoxLayout(browse);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(filter_);
    layout->addWidget(tree_, 1);
    auto* splitter = new QSplitter(Qt::Vertical);
    splitter->addWidget(browse);
    splitter->addWidget(info_);
    splitter->addWidget(references_);
    splitter->addWidget(referencedBy_);
    splitter->addWidget(previews_);
    // Most room for the tree and the preview; the texts are short.
    splitter->setSizes({520, 120, 60, 60, 420});
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(4, 3);
    setWidget(splitter);

    connect(filter_, &QLineEdit::textChanged, this,
            [this](const QString& text) { SetFilter(text); });
    connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                // The tag shown again after a filter change is not read and decoded again.
                if (model_->TagAt(current) != selected_)
                    ShowTag(model_->TagAt(current));
            });
    for (QTextBrowser* links : {references_, referencedBy_}) {
        connect(links, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
            if (url.scheme() == kTagScheme)
                SelectTagId(url.path().toUInt(nullptr, 16));
        });
    }
    subscription_ = std::make_unique<CDocumentSubscription>(document, *this);
}

CTagsPane::~CTagsPane() = default;

void CTagsPane::DocumentChanged(const DocumentChange& change) {
    if (!change.MapReplaced())
        return;
    // The catalog of the map that went must not be read again. A hidden pane lists the new one
    // when it is shown: an open does not wait for a tree nobody sees.
    if (isVisible()) {
        Refresh();
        return;
    }
    model_->SetCatalog(nullptr);
    links_.reset();
    catalog_ = std::make_unique<CTagCatalog>();
    ShowTag(-1);
    unlisted_ = true;
}

void CTagsPane::showEvent(QShowEvent* event) {
    QDockWidget::showEvent(event);
    if (unlisted_)
        Refresh();
}

void CTagsPane::Refresh() {
    unlisted_ = false;
    model_->SetCatalog(nullptr);
    links_.reset(); // found again for the new map, when a tag is shown
    catalog_ = std::make_unique<CTagCatalog>();
    if (document_.IsOpen())
        catalog_ = std::make_unique<CTagCatalog>(document_.Map().File());
    model_->SetCatalog(catalog_.get());
    model_->SetFilter(filter_->text().toStdString());
    ShowTag(-1);
}

void CTagsPane::SetFilter(const QString& text) {
    if (unlisted_)
        Refresh();
    if (filter_->text() != text) {
        const QSignalBlocker blocker(filter_);
        filter_->setText(text);
    }
    const int kept = selected_;
    model_->SetFilter(text.toStdString());
    // A filter shows what it found; no filter shows the classes as they were, closed.
    if (!text.isEmpty())
        tree_->expandAll();
    const QModelIndex row = model_->IndexOfTag(kept);
    if (row.isValid()) {
        tree_->setCurrentIndex(row);
        tree_->scrollTo(row);
    } else {
        selected_ = kept; // the tag stays shown while the filter hides it
    }
}

void CTagsPane::SelectTag(int index) {
    if (unlisted_)
        Refresh();
    QModelIndex row = model_->IndexOfTag(index);
    if (!row.isValid() && !filter_->text().isEmpty()) {
        SetFilter({});
        row = model_->IndexOfTag(index);
    }
    if (!row.isValid())
        return;
    tree_->setCurrentIndex(row);
    tree_->scrollTo(row);
}

void CTagsPane::SelectTagId(uint32_t id) {
    if (unlisted_)
        Refresh();
    const int index = document_.Map().Tags().IndexOf(id);
    SelectTag(index >= 0 ? index : catalog_->IndexOf(id));
}

int CTagsPane::PreviewPage() const {
    return previews_->currentIndex();
}

void CTagsPane::ShowTag(int index) {
    selected_ = index;
    if (index < 0) {
        info_->clear();
        references_->clear();
        referencedBy_->clear();
        modelView_->ShowTag(0);
        ShowPreview(kNoPreview);
        return;
    }
    const TagId id = catalog_->Id(index);
    info_->setPlainText(ReadableInfo(document_.Map().Tags().TagInfoText(id)));
    ShowReferences(index);
    const uint32_t code = catalog_->ClassCode(index);
    if (code == tagclass::kBitm) {
        bitmap_->ShowTag(id);
        ShowPreview(kBitmapPage);
    } else if (code == tagclass::kMod2 || code == tagclass::kMode) {
        modelView_->ShowTag(id);
        ShowPreview(kModelPage);
    } else {
        ShowPreview(kNoPreview);
    }
}

const CTagLinks& CTagsPane::Links() {
    if (!links_)
        links_ = std::make_unique<CTagLinks>(TagLinksOf(document_.Map()));
    return *links_;
}

// A link to a tag, named by its path (by its id when it has none).
QString CTagsPane::LinkTo(int index) const {
    const TagId id = catalog_->Id(index);
    const std::string& path = catalog_->Path(index);
    const QString hex = QString::fromStdString(Format("%08X", id));
    return QString("<a href=\"%1:%2\">%3</a>")
        .arg(kTagScheme, hex,
             path.empty() ? hex
                          : QString::fromLatin1(path.data(), static_cast<qsizetype>(path.size()))
                                .toHtmlEscaped());
}

void CTagsPane::ShowReferences(int index) {
    const CTagLinks& links = Links();
    auto line = [this](const std::string& label, int tag) {
        return QString("%1: %2").arg(QString::fromStdString(label).toHtmlEscaped(), LinkTo(tag));
    };
    QStringList named;
    for (const TagLink& link : links.From(index)) {
        if (static_cast<size_t>(link.target) < catalog_->Count())
            named.append(line(link.label, link.target));
    }
    references_->setHtml(named.isEmpty() ? "No references." : named.join("<br>"));
    QStringList naming;
    for (int from : links.To(index)) {
        if (static_cast<size_t>(from) < catalog_->Count())
            naming.append(line(TagClassTitle(catalog_->ClassCode(from)), from));
    }
    referencedBy_->setHtml(naming.isEmpty() ? "Referenced by no tag."
                                            : "<b>Referenced by</b><br>" + naming.join("<br>"));
}

// An empty preview takes no room: the tree and the texts share it.
void CTagsPane::ShowPreview(int page) {
    previews_->setCurrentIndex(page);
    previews_->setVisible(page != kNoPreview);
}

} // namespace vexlan
