#pragma once
// The main window: the estimate list with the current estimate's collections, sections,
// parameters and values below it, every command of the estimates workspace, and the layout the
// settings file keeps between runs.

#include "platform/report/Prepared.h"
#include "printing/DocumentName.h"
#include "printing/ReportVariables.h"
#include "settings/Settings.h"

#include <QAction>
#include <QDate>
#include <QMainWindow>
#include <QPointer>
#include <QStyle>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QMenu;
class QSplitter;
class QToolBar;
class QToolButton;
class QButtonGroup;
class QWidget;
class TSetup;
class TSeekCost;
class TNewCost;
class TInfo;

namespace calc {
class TCostCalc;
struct UnpricedLine;
} // namespace calc
namespace ui {
class DbGrid;
}
namespace db {
class DataSet;
}

namespace report {
class Template;
}

// A document ready for the preview window: its pages, the file they came from, and for a
// template a way to prepare it again on other paper (the preview's page setup).
struct ReportPreview {
    report::PreparedReport report;
    QString fileName;
    // What the user printed ("Кошторис № 1/2026"): the window's title and the file name proposed.
    printing::DocumentName name;
    // The template's paper, orientation and margins (of its first page), as it was prepared.
    QSizeF paper{210, 297};
    bool landscape = false;
    QMarginsF margins{10, 10, 10, 10};
    // Empty for a prepared document, which has no template to prepare again. Raises the engine's
    // errors as preparing does.
    std::function<report::PreparedReport(const QSizeF& paper, bool landscape,
                                         const QMarginsF& margins)>
        prepareOn;
    // Opens the template in the designer; the pages prepared anew when it was saved, nullopt
    // otherwise. Empty for a prepared document.
    std::function<std::optional<report::PreparedReport>()> edit;
};

class TMain : public QMainWindow {
    Q_OBJECT
public:
    // The product title and version for the caption: "ЛІНВО 2.0.0.0 LT".
    TMain(const QString& version, QWidget* parent = nullptr);
    ~TMain() override;

    // The start-up window's version and edition: the caption, the information window and the
    // subject of the letter to support.
    QString Version;
    QString Edition = QStringLiteral("LT");

    settings::StartPaths Paths;
    QString& StartPath{Paths.startPath};
    QString& ReportPath{Paths.reportPath};
    int SelectedCostID = 0;
    // The settings the settings window edits and the commands read.
    settings::Settings Settings;
    // Set when the start failed: closing then asks nothing and saves nothing.
    std::function<bool()> startFailed;
    // The calculation's entry: given by the program when the calculation is linked in; the
    // Calculate command is disabled without it.
    std::function<void(TMain&)> calculate;

    // The preview of a document: given by the program when the preview window is linked in; a
    // plain message says so without it.
    std::function<void(ReportPreview)> showPreview;
    // The template or document the open dialog gives, starting in the folder; empty when the
    // dialog is cancelled. Tests answer instead of a person.
    std::function<QString(const QString& folder)> chooseReportFile;

    // Settings window, created on first use.
    TSetup* setupWindow();
    TSeekCost* seekWindow();
    // The information window, created on first use.
    TInfo* infoWindow();

    // Commands.
    void FormShow();
    void AlignSortButtons();
    // Puts the list in the order of the sort button pressed; `keepCurrent` stays on the estimate
    // that was current.
    void SortCostList(bool keepCurrent = true);
    // Makes the estimate remembered from the last session current, now or once the list has
    // read it.
    void showRememberedCost();
    // Looks for it among the rows from that place on (a plain look at the keys: it runs after
    // every step of reading).
    void findAwaitedCost(int first = 0);
    // The remembered estimate is no longer made current when it comes.
    void stopAwaitingCost();
    void tbShowDownTableClick();
    void cbFilterSelect();
    void N32Click(); // colour mark
    void N33Click(); // remove the mark
    void markSelected(const QVariant& color);
    void tbFirstClick();
    void tbPriorClick();
    void tbNextClick();
    void tbLastClick();
    void DBGridCostDblClick();
    void N19Click(); // search
    void N20Click(); // find next
    void N12Click(); // settings
    void nCalcClick();
    // The section-parameter editor (the estimate priced first when its header values have not
    // reached the parameters yet), and after it closes, whichever way, the estimate priced as the
    // Calculate command prices it.
    void nEditParamClick();
    // The same, the grids moved back afterwards when `fully` (a new estimate's end).
    void editParams(bool fully);
    // Tells the user once which lines the last command priced by a guess: no row of their table
    // of values, or its first row that does not fit their values. Nothing when there are none.
    void tellGuessedPrices();
    void tellGuessedPrices(const std::vector<calc::UnpricedLine>& lines);

    // The catalogue browser: collections, their sections and four levels of sub-sections, each
    // level chosen in its list and left with Esc; nothing is added to the estimate.
    void nListServiceClick();
    // The templates, and the lines of each one chosen, until the template list is left.
    void nListTemplateClick();
    // "Списки" / "Параметрів" and "Одиниць виміру": the lists of parameter kinds and of units,
    // for maintenance.
    void N1Click();
    void N29Click();

    // The "?" menu: the help at the main window's topic, the site's home page, the forum, the
    // page of changes, the letter to support, the information window.
    void N23Click();
    void N41Click();
    void N42Click();
    void N43Click();
    void N45Click();
    void N40Click();

    // Estimates and their sections.
    // A new estimate in the header editor, then the sections of a template chosen for it.
    void nCostAppendClick();
    // The current estimate's header in the header editor.
    void nCostEditClick();
    void nCostDeleteClick();
    // A copy of the current estimate with its collections, lines and parameters, calculated.
    void nCostCopyClick();
    // "Зберегти": posts what is being typed in the window, then commits both databases; the
    // list stays on the estimate.
    void tbSave2Click();
    // A row of the estimate posted outside a command (typed into the lower grids or into the
    // parameter editor) is committed at once, as a command of its own; one posted inside a
    // command is the command's, committed or undone with it. A commit the database refuses is
    // shown, and what was posted waits in the transaction for the next commit.
    void commitPosted();
    // Says that a change was made but its commit refused, and that the next commit takes it.
    void tellCommitRefused(const std::exception& e);
    // A parameter row of the lower grid posted and the estimate priced with it, as one command
    // (inside a running command, just the post); the guessed prices are told once it is over.
    void postPriced(const std::function<void()>& post);
    // The sections of a template chosen in the template list.
    void N4Click();
    // One section, chosen by drilling down through the catalogue.
    void N5Click();
    // Deletes the current line, or after a question the current collection with its lines.
    void N6Click();
    void N26Click();
    // Deletes the current row of the dataset (a line, TbCostLnk, or a collection, TbCostSrv, of
    // the estimate) and prices the estimate as the Calculate command does, as one command. When
    // the calculation fails the row is deleted alone, and one box says so and why the estimate
    // was not recalculated.
    void deleteAndRecalculate(db::DataSet& ds);
    // Makes the estimate's collection row of that catalogue collection current, adding it when
    // the estimate has none.
    void EnsureCostSrv(int ServiceID);
    // Copies the lines of the template current in TbListService into the current estimate.
    void AddTemplateSections();
    // The template list in "Select" mode, and the sections of the template chosen there.
    void addChosenTemplate();
    // A catalogue section about to become a line of the estimate.
    struct SectionCandidate {
        QVariant idServiceList;
        QVariant idServiceType;
        QVariant name;
    };
    void AddCostSection(const SectionCandidate& candidate);
    // Runs the body as one command of the calculation: an error rolls the estimate back and ends
    // with the message `cancelled`; once it succeeds the estimates are committed (without the
    // calculation, the body just runs and is committed).
    void asOneCommand(const std::function<void()>& body, const QString& cancelled);
    // The same for a body that changes what prices the estimate: the command ends with the
    // estimate priced as the Calculate command prices it, and the guessed prices are told.
    void asPricedCommand(const std::function<void()>& body, const QString& cancelled);
    // The header editor, created on first use, reading the start folder and the settings.
    TNewCost& headerEditor();
    // The calculation, given by the program; the commands that add sections recalculate with it.
    calc::TCostCalc* calculator = nullptr;

    // Printing. Mode 0 previews a template (".fr3") or a prepared document (".fp3"), 1 opens a
    // template in the designer (a prepared document is previewed), 2 starts a new template. The
    // caption of the command that asked names the document; without one, the file's name does.
    void OpenReport(const QString& FileName, int Mode, const QString& Caption = QString());
    // Every report variable from the settings file and the current estimate.
    void SetReportVariables();
    // Sets a report variable, adding it when the report has none of that name (any letter case).
    void SetReportVariable(const QString& Name, const QVariant& Value);
    const printing::Variables& reportVariables() const { return reportVariables_; }
    void aPrint1Execute();
    void aPrint2Execute();
    void aPrintScoreExecute();
    void aPrintAgreementExecute();
    void aPrintAktExecute();
    void nPrintNorelClick();
    void nPrintNorel2Click();
    void nFROpenClick();
    void nFREditClick();
    void nFRCreateClick();
    // An item of "reports.lst" in the print menu.
    void nPrintClick(QAction* item);
    // The program is told to end from outside (a signal, the desktop session ending): the window
    // closes as on a confirmed exit, without the question, and the run ends.
    void endSession();
    // True once endSession has closed the window.
    bool sessionEnded() const { return sessionEnded_; }
    // The desktop session saves itself: what is typed is posted, the layout written and both
    // databases committed, and the run goes on.
    void saveSession();
    // Told when a confirmed exit starts saving (true) and when it is given up and the window
    // stays open (false), so that the run can be ended in time if the saving waits on a database
    // server that does not answer.
    std::function<void(bool leaving)> leaving;
    // True once work of the run could not be saved: a database that could not be committed.
    bool workLost() const { return workLost_; }
    // What the end of a run leaves unsaved when the databases cannot be committed: one text a
    // database, the catalogue's first.
    static QStringList uncommittedWork();
    // The program's log after the start, in the start folder.
    QString logFile() const;
    // The colour a mark dialog gives; tests answer instead of a person.
    std::function<QColor()> chooseColor;
    // The day the estimate list's dates are coloured against; tests pin it.
    std::function<QDate()> today = [] { return QDate::currentDate(); };

    // The code of the pressed sort button, 0..6.
    int sortCode() const;
    void setSortCode(int code);
    // The row colours of the estimate list, for a row at a place.
    void costCellColors(int row, int column, QStyle::State state, QColor& background,
                        QColor& text) const;

    ui::DbGrid *DBGridCost, *DBGridCostSrv, *DBGridCostLnk, *DBGridCostParam, *DBGridCostValue;
    QToolBar* ToolBar2;
    QAction *tbDelete, *tbFirst, *tbPrior, *tbNext, *tbLast, *tbAppend, *tbEdit, *tbEditParam,
        *tbFind, *tbSave, *tbCalc, *tbShowDownTable, *tbFROpen, *tbFREdit, *tbListService,
        *tbListTemplate;
    // Prints the estimate form chosen last; its menu holds every print command (pmPrint).
    QToolButton* tbPrint;
    QAction *aPrint1, *aPrint2, *aPrintScore, *aPrintAgreement, *aPrintAkt;
    QComboBox* cbFilter;
    QWidget *Panel1, *Panel2, *PanelBottom, *Panel4;
    QSplitter *Splitter3, *Splitter1, *SplitterLower;
    QToolButton *sbSortID, *sbSortNumber, *sbSortDate, *sbSortName, *sbSortAddress, *sbSortArea,
        *sbSortSum;
    QButtonGroup* sortButtons;
    QMenu *pMenuCost, *pMenuCostLnk, *pmCostSrv, *pmPrint;
    QAction *N16, *N17, *N18, *N30, *N15, *N19, *N20, *nCalc, *nListService, *nListTemplate, *N1,
        *N29, *nPrintNorel, *nPrintNorel2, *nFROpen, *nFREdit, *nFRCreate, *N12, *N23, *N42, *N43,
        *N41, *N45, *N40, *N32, *N33, *N3, *N4, *N5, *N6, *N26, *nEditParam;
    QMenu* nPrint;
    QLabel* StatusPanels[5];

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void FormCreate();
    void buildToolBar();
    void buildMenus();
    void connectHelpCommands();
    void buildPanels();
    void givePictures();
    void readLayout();
    void saveLayout();
    void applyFilter(int code);
    // Saves the layout and commits both databases; false when a commit failed.
    bool leave();
    bool saveWork(QString& layoutError);
    void applyPanelSizes();
    void takePanelSizes();
    void fitColumns();
    // The print actions, their menu and the tool button that holds them.
    QToolButton* makePrintButton();
    void connectPrintCommands();
    // The items of "reports.lst" at the end of the print menu.
    void loadReportsList();
    // The document of a template in the template folder.
    QString reportFile(const QString& name) const;
    // A document of the current estimate: the caption and the estimate's number.
    printing::DocumentName estimateDocument(const QString& caption) const;
    void previewTemplate(const QString& fileName, const printing::DocumentName& name);
    // The preview of a template as it stands (from the designer, saved or not); fileName names
    // the file it was read from, editable when a designer may open it again.
    void previewOf(std::shared_ptr<report::Template> tmpl, const QString& fileName, bool editable,
                   const printing::DocumentName& name);
    // The template in the designer (a new one for an empty name), modal; the file it was saved
    // to last (perhaps under another name), empty when it was not saved. The document, when
    // given, is what the template prints.
    QString designTemplate(const QString& fileName, const printing::DocumentName& document = {});
    void previewDocument(const QString& fileName);
    report::PreparedReport prepareReport(const report::Template& tmpl);
    void showReport(ReportPreview preview);

    // The lower panels' sizes: read at start, kept while the panel is hidden, written at exit.
    struct PanelSizes {
        int bottom = settings::BottomPanelHeight.def, values = settings::ValuesPanelHeight.def,
            collections = settings::CollectionsPanelWidth.def,
            sections = settings::SectionsPanelWidth.def, params = settings::ParamsPanelWidth.def;
    } panelSizes_;

    // Grid columns without a remembered width, fitted when the window is shown.
    struct ColumnToFit {
        QPointer<ui::DbGrid> grid;
        int column;
        int designed; // the width the window is designed with, 0 when none
    };
    std::vector<ColumnToFit> columnsToFit_;

    std::unique_ptr<TSetup> setup_;
    std::unique_ptr<TSeekCost> seek_;
    std::unique_ptr<TInfo> info_;
    printing::Variables reportVariables_;
    bool shown_ = false;
    // The remembered estimate the list has not read yet (0: none): it becomes current when it
    // comes, unless the user has moved in the list before.
    int awaitedCostID_ = 0;
    bool movingToAwaited_ = false;
    // While it is awaited, any click, key or wheel of the user's ends the wait (see eventFilter).
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The estimate's datasets whose posts commitPosted follows.
    std::vector<db::DataSet*> committedOnPost_;
    // The dataset whose posts are priced as commands (the parameters of the lower grid).
    db::DataSet* pricedOnPost_ = nullptr;
    bool sessionEnded_ = false;
    bool endRequested_ = false;
    bool workLost_ = false;
    bool closing_ = false;
};

// The one main window of the run.
extern TMain* Main;
