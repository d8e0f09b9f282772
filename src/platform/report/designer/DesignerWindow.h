#pragma once
// The report designer: a template's page as it will print, its bands and objects edited with the
// mouse and the keyboard, every change undoable; files opened and saved in the template format.
// It knows nothing of estimates: the program hands it the datasets, variables and functions a
// report may use, and how to preview a template.

#include "DesignerScene.h"

#include "platform/report/Template.h"

#include <QDialog>
#include <QMessageBox>
#include <QStringList>

#include <functional>
#include <map>
#include <vector>

class QAction;
class QActionGroup;
class QComboBox;
class QGraphicsView;
class QLabel;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QTabWidget;
class QToolBar;
class QUndoStack;

namespace report {

class DataTree;
class PropertyPanel;

// A report dataset the designer offers: its name ("frxCostLnk") and its fields.
struct DesignerDataset {
    QString name;
    QStringList fields;
};

// A report function offered in the data tree and the text editor.
struct DesignerFunction {
    QString name;        // "SumWrite"
    QString signature;   // "SumWrite(Sum, Currency)"
    QString category;    // the tree groups functions by it
    QString description; // what it gives, in Ukrainian
};

// What the designer shows on the left and where the user was: the page, the band clicked last
// and the selected objects. Undo brings it back with the template.
struct DesignerSelection {
    int page = 0;
    int band = -1;
    QList<ObjectRef> objects;
    bool operator==(const DesignerSelection&) const = default;
};

// A name no band or object of the template has: prefix followed by the lowest free number.
QString uniqueName(const Template& tmpl, const QString& prefix);

class DesignerWindow : public QDialog {
    Q_OBJECT
public:
    // Prepares the template on the current data and shows it; throws TemplateError or
    // ReportError (their messages are shown) or std::exception.
    using Preview = std::function<void(const Template&)>;
    // Answers the question before unsaved changes are dropped: Save, Discard or Cancel.
    using SaveQuestion = std::function<QMessageBox::StandardButton(const QString& text)>;
    // Chooses a file to open or to save to, starting in folder; empty: cancelled.
    using ChooseFile = std::function<QString(const QString& folder)>;

    explicit DesignerWindow(QWidget* parent = nullptr);
    ~DesignerWindow() override;

    // An empty A4 page, portrait, 10 mm margins (its texts in Arial 10 pt), with an empty
    // script; nothing to save yet.
    void newTemplate();
    // Shows a template read elsewhere (its fileName is where it saves to).
    void setTemplate(const Template& tmpl);
    // Reads a template; when it cannot, says why and keeps what is shown. True when read.
    bool open(const QString& fileName);
    // Writes the template; a failure is shown and leaves the changes unsaved. True when written.
    bool saveTo(const QString& fileName);
    // Saves to the template's file, asking for one when it has none.
    bool save();
    bool saveAs();
    // Asks whether to save unsaved changes; false when the user cancels (or saving fails). Once
    // the program is ending nothing is asked or saved: the changes are given up and logged.
    bool maybeSave();

    const Template& currentTemplate() const { return tmpl_; }
    const TemplatePage& currentPage() const;
    bool isModified() const;
    QUndoStack* undoStack() const { return undo_; }
    DesignerScene* scene() const { return scene_; }
    QGraphicsView* view() const { return view_; }
    PropertyPanel* propertyPanel() const { return properties_; }
    DataTree* dataTree() const { return dataTree_; }
    // The pages of the window: the drawing ("Сторінка") and the script ("Скрипт").
    QTabWidget* tabs() const { return tabs_; }
    QPlainTextEdit* scriptEditor() const { return scriptEdit_; }
    DesignerSelection selection() const;
    void setSelection(const DesignerSelection& selection);
    // An action by its object name ("actSave"), for the program's tests.
    QAction* action(const QString& name) const;

    void setDatasets(std::vector<DesignerDataset> datasets);
    const std::vector<DesignerDataset>& datasets() const { return datasets_; }
    // The program's report variables (the template's own are added by the designer).
    void setVariables(QStringList names);
    void setFunctions(std::vector<DesignerFunction> functions);
    void setPreview(Preview preview);
    void setFolder(const QString& folder) { folder_ = folder; }
    // The document the template prints ("Кошторис № 1/2026"), named in the title in place of the
    // template's file until another template is shown; empty: the file's name.
    void setDocumentName(const QString& title);
    void setSaveQuestion(SaveQuestion question) { saveQuestion_ = std::move(question); }
    void setFileChoosers(ChooseFile open, ChooseFile save);
    void setPictureChooser(ChooseFile choose) { choosePicture_ = std::move(choose); }

    // ---- the commands, as the menus run them ----
    // Adds a band of the type where such a band belongs (data bands after the current band) and
    // makes it current; returns its index.
    int addBand(BandType type);
    void removeBand(int band);
    void moveBand(int band, int delta);
    void setBandProperty(int band, const QString& property, const QVariant& value);
    void bindDataset(int band, const QString& dataset);
    // Adds an object to the current band at the point clicked last, selected; false when the
    // page has no band.
    bool addObject(ReportObject::Kind kind);
    // Adds an object on a band with the rectangle the mouse drew; an empty size gives the
    // kind's usual size at the rectangle's corner. False when there is no such band.
    bool addObject(ReportObject::Kind kind, int band, const QRectF& rect);
    // A text object bound to a field, at pos on the band.
    void dropField(int band, const QPointF& pos, const QString& dataset, const QString& field);
    // Sets a property of every selected object it applies to; false (and said why) for a value
    // the property does not take.
    bool setObjectProperty(const QString& property, const QVariant& value);
    void setObjectText(const ObjectRef& ref, const QString& text);
    void moveSelection(double dx, double dy);
    void resizeSelection(double dw, double dh);
    enum class Align { Left, Right, Top, Bottom, CenterH, SameWidth, SameHeight };
    void alignSelection(Align how);
    void bringToFront();
    void sendToBack();
    void deleteSelection();
    void copySelection();
    void cutSelection();
    void paste();
    void selectAll();
    void editText(const ObjectRef& ref);
    void pageSetup();
    // Pages: a new empty one after the shown one (on the same paper), and removing the shown one
    // when it is not the only one.
    void addPage();
    void removePage();
    int currentPageIndex() const { return page_; }
    // The template's script as typed; a run of typing is one undo step.
    void setScript(const QString& script);
    // The title and the variables of the template, as the report properties dialog gives them.
    void setReportSettings(const QString& title, const std::vector<TemplateVariable>& variables);
    void reportSettings();
    // Puts the picture of an image file into the selected picture object (kept in the template);
    // false, and said why, when the file is no picture or nothing fits.
    bool loadPicture(const QString& fileName);
    void preview();
    void setZoom(double zoom);
    double zoom() const { return zoom_; }

    // Names not yet used by a band or an object: prefix followed by the lowest free number.
    QString freeName(const QString& prefix) const;

    // Used by the undo commands.
    void applyState(const Template& tmpl, const DesignerSelection& selection);

signals:
    // The template was written to the file.
    void saved(const QString& fileName);

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using Edit = std::function<void(Template&, DesignerSelection&)>;
    // Makes one undoable change: edit works on a copy of the template and says what is selected
    // afterwards. Changes of one merge id in a row (key moves) are undone together.
    bool change(const QString& text, const Edit& edit, int mergeId = -1);
    void buildActions();
    void buildMenus();
    void addItems(QWidget* to, std::initializer_list<const char*> names);
    void buildToolBar();
    QAction* makeAction(const char* name, const QString& text, const QString& icon,
                        const QKeySequence& shortcut, std::function<void()> run);
    void showPage(int page);
    void updateTitle();
    void updateActions();
    void selectionChanged();
    void objectsPlaced(const QList<ObjectPlacement>& placements);
    void chooseDataset();
    void chooseMaster();
    void openFile();
    void newFile();
    QString askFile(bool save);
    void refreshTree();
    void showScript();

    Template tmpl_;
    int page_ = 0;
    QUndoStack* undo_;
    DesignerScene* scene_;
    QGraphicsView* view_;
    PropertyPanel* properties_;
    DataTree* dataTree_;
    QMenuBar* menuBar_ = nullptr;
    QToolBar* toolBar_;
    QComboBox* pageBox_;
    QAction* pageAction_ = nullptr;
    QLabel* status_;
    QTabWidget* tabs_;
    QPlainTextEdit* scriptEdit_;
    QActionGroup* tools_ = nullptr; // the kinds of object the mouse draws
    std::map<QString, QAction*> actions_;
    QMenu* bandMenu_ = nullptr;
    std::vector<DesignerDataset> datasets_;
    QStringList variables_;
    QStringList treeVariables_; // the template's variables the tree shows
    std::vector<DesignerFunction> functions_;
    Preview preview_;
    SaveQuestion saveQuestion_;
    ChooseFile chooseOpen_, chooseSave_, choosePicture_;
    QString folder_;
    QString documentTitle_;
    double zoom_ = 1;
    bool applying_ = false;
};

} // namespace report
