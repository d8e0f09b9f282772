#pragma once
// The preview window: shows a prepared report page by page and prints, saves, opens and exports
// it. It knows nothing of what the report is about; the program hands it the pages and, when it
// can, how to prepare them again (page setup) and how to edit the template.

#include "platform/report/Prepared.h"
#include "platform/report/preview/PageSetupDialog.h"
#include "platform/report/preview/PageView.h"

#include <QDialog>

#include <functional>
#include <optional>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QSpinBox;
class QSplitter;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace report {

// A file format the preview can export to.
struct ExportFormat {
    QString caption; // menu text
    QString filter;  // file dialog filter, "Документ PDF (*.pdf)"
    QString suffix;  // added when the chosen name has none
    QString icon;    // theme icon name
    // Writes the report; throws std::exception with a message for the user when it cannot.
    std::function<void(const PreparedReport&, const QString& file)> write;
};

class PreviewWindow : public QDialog {
    Q_OBJECT
public:
    // Prepares the report again on another page; nullopt when nothing is to change (the
    // callback has told the user why). Throws std::exception with a message for the user.
    using Reprepare = std::function<std::optional<PreparedReport>(const PageSetup& setup)>;
    // Opens the template in the designer; the pages prepared anew afterwards, or nullopt.
    using Edit = std::function<std::optional<PreparedReport>()>;
    // Prepared documents (".fp3"): both throw std::exception with a message for the user.
    using SaveDocument = std::function<void(const PreparedReport&, const QString& file)>;
    using LoadDocument = std::function<PreparedReport(const QString& file)>;

    // The window's commands, for the program's tests and for tools that drive it.
    enum class Command {
        Print,
        Open,
        Save,
        Export,
        QuickExport,
        ZoomOut,
        ZoomIn,
        PageWidth,
        WholePage,
        Find,
        Outline,
        PageSetup,
        HandTool,
        ZoomTool,
        Edit,
        First,
        Prior,
        Next,
        Last,
        Close,
    };

    explicit PreviewWindow(PreparedReport report, QWidget* parent = nullptr);
    ~PreviewWindow() override;

    void setReport(PreparedReport report);
    const PreparedReport& report() const { return report_; }

    // Page setup is offered only with a way to prepare again; current is what the report was
    // prepared with.
    void setPageSetup(const PageSetup& current, Reprepare reprepare);
    const PageSetup& pageSetup() const { return setup_; }
    // The edit command is offered only with an editor.
    void setEdit(Edit edit);

    // The drawing, ".fp3" and export services; the defaults are the report library's own.
    void setRenderer(PageView::Renderer renderer);
    void setDocumentFiles(SaveDocument save, LoadDocument load);
    void setExportFormats(std::vector<ExportFormat> formats);
    const std::vector<ExportFormat>& exportFormats() const { return formats_; }
    // The folder the file dialogs start in and the quick export writes to.
    void setFolder(const QString& folder) { folder_ = folder; }
    // What the document is called: the window's title, and the name proposed (made a safe file
    // name here) when it is saved or exported. Without one, the report's own title serves; a
    // document opened from a file goes by that file's name.
    void setDocumentName(const QString& title, const QString& fileName);

    QAction* action(Command command) const;
    PageView* pageView() const { return view_; }
    int currentPage() const;
    int pageCount() const;
    void goToPage(int page);
    // The page number box as shown: "1 з 2".
    QString pageNumberText() const;
    QString zoomText() const;
    bool outlineShown() const;
    QTreeWidget* outlineTree() const { return outline_; }

    // Finds the next item holding text, after the one found last (from the current page when the
    // text is new), going round from the first page; true when found. The find bar shows why not.
    bool find(const QString& text, bool caseSensitive = false);
    QString findStatus() const;

    // The file commands without their dialogs: true when done; a failure has been shown.
    bool saveTo(const QString& file);
    bool openFrom(const QString& file);
    bool exportTo(const ExportFormat& format, const QString& file);
    // Writes the first format to the proposed name in the folder, a free "name (2).pdf" when that
    // file is there already, and tells where it went; the file written, empty when it failed.
    QString quickExportFile();
    // Prints the pages the printer's range asks for; false (and shown) when printing fails.
    bool printTo(QPrinter& printer);
    // Applies page settings as the page setup dialog's OK does.
    bool applyPageSetup(const PageSetup& setup);

private:
    void buildActions();
    void buildToolBar();
    void fillExportMenu();
    QWidget* buildFindBar();
    void showReport();
    void fillOutline();
    void pageChanged(int page);
    void scaleChanged();
    void zoomChosen(int index);
    void zoomTyped();
    void print();
    void openDocument();
    void save();
    void exportChosen(int index);
    void quickExport();
    void pageSetupChosen();
    void editChosen();
    void outlineClicked(QTreeWidgetItem* item);
    void showFindBar();
    void findNext();
    QString askSaveName(const QString& title, const QString& filter, const QString& suffix);
    QString defaultName(const QString& suffix) const;
    QString documentTitle() const;

    PreparedReport report_;
    PageSetup setup_;
    PageView::Renderer renderer_;
    Reprepare reprepare_;
    Edit edit_;
    SaveDocument saveDocument_;
    LoadDocument loadDocument_;
    std::vector<ExportFormat> formats_;
    QString folder_;
    QString documentTitle_;
    QString documentFile_;

    std::vector<QAction*> actions_;
    QToolBar* toolBar_;
    QComboBox* zoom_;
    QSpinBox* pageNumber_;
    QSplitter* splitter_;
    QTreeWidget* outline_;
    PageView* view_;
    QWidget* findBar_;
    QLineEdit* findText_;
    QCheckBox* findCase_;
    QLabel* findStatus_;
    QString lastFind_;
    bool lastCase_ = false;
};

} // namespace report
