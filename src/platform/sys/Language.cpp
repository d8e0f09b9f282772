/*
 * Applies a language file, an INI file with one section for each window named after its object
 * name, to a window, its named child widgets and its actions. languageFile picks the file from the
 * registry store. ApplyLanguage finds the top-level window by object name and passes it to
 * applyLanguageFile, which walks the window's descendants with findChildren. Every value read
 * falls back to the current text, so a missing key leaves that component unchanged.
 */
#include "Language.h"

#include "IniFile.h"
#include "Registry.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace sys {

namespace {

// Each kind of component is matched by its exact class, as the language files were written for
// exactly those; a subclass with a text of its own is left alone.
bool isClass(const QObject* o, const char* name) {
    return qstrcmp(o->metaObject()->className(), name) == 0;
}

// ("Grid1", "Columns", 2, ".Title.Caption") gives "Grid1.Columns[2].Title.Caption".
QString indexed(const QString& name, const char* part, int i, const char* tail = "") {
    return name + QLatin1Char('.') + QLatin1String(part) + QLatin1Char('[') + QString::number(i) +
           QLatin1Char(']') + QLatin1String(tail);
}

// Caption sets the text and Hint the tooltip, each keyed by the action's object name.
void translateAction(const IniFile& ini, const QString& section, QAction* a) {
    const QString name = a->objectName();
    a->setText(ini.readString(section, name + QStringLiteral(".Caption"), a->text()));
    a->setToolTip(ini.readString(section, name + QStringLiteral(".Hint"), a->toolTip()));
}

void translateWidget(const IniFile& ini, const QString& section, QWidget* w) {
    const QString name = w->objectName();
    const QString caption = name + QStringLiteral(".Caption");
    // The static casts rest on the exact class-name checks made just before them.
    if (isClass(w, "QPushButton")) {
        auto* b = static_cast<QPushButton*>(w);
        b->setText(ini.readString(section, caption, b->text()));
    } else if (isClass(w, "QLabel")) {
        auto* l = static_cast<QLabel*>(w);
        l->setText(ini.readString(section, caption, l->text()));
    } else if (isClass(w, "QLineEdit")) {
        auto* e = static_cast<QLineEdit*>(w);
        e->setText(ini.readString(section, name + QStringLiteral(".Text"), e->text()));
    } else if (isClass(w, "QToolButton")) {
        auto* b = static_cast<QToolButton*>(w);
        b->setToolTip(ini.readString(section, name + QStringLiteral(".Hint"), b->toolTip()));
        b->setText(ini.readString(section, caption, b->text()));
    } else if (isClass(w, "QTabBar")) {
        auto* bar = static_cast<QTabBar*>(w);
        // Tabs are keyed by index: "Bar.Tabs[0]", "Bar.Tabs[1]" and so on.
        for (int i = 0; i < bar->count(); ++i)
            bar->setTabText(i, ini.readString(section, indexed(name, "Tabs", i), bar->tabText(i)));
    } else if (isClass(w, "QStatusBar")) {
        // The panels of a status bar are its labels, in order.
        int i = 0;
        // Only direct child labels count, indexed in the order findChildren returns them:
        // "Status.Panels[0].Text".
        for (QLabel* l : w->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
            l->setText(ini.readString(section, indexed(name, "Panels", i++, ".Text"), l->text()));
    } else if (isClass(w, "QTableView") || isClass(w, "ui::DbGrid")) {
        auto* view = static_cast<QAbstractItemView*>(w);
        // Headers change only when the view has a model; each column's key carries its index.
        if (QAbstractItemModel* m = view->model())
            for (int i = 0; i < m->columnCount(); ++i)
                m->setHeaderData(i, Qt::Horizontal,
                                 ini.readString(section,
                                                indexed(name, "Columns", i, ".Title.Caption"),
                                                m->headerData(i, Qt::Horizontal).toString()));
    } else if (isClass(w, "QGroupBox") || isClass(w, "ui::RadioGroup") ||
               isClass(w, "ui::DbRadioGroup")) {
        int i = 0;
        // The search is recursive, so every radio button under the group is numbered in one run,
        // nested ones included.
        for (QRadioButton* b : w->findChildren<QRadioButton*>())
            b->setText(ini.readString(section, indexed(name, "Items", i++), b->text()));
    }
    // A page of a tab widget takes its tab's caption.
    if (auto* tabs = qobject_cast<QTabWidget*>(w->parentWidget() ? w->parentWidget()->parentWidget()
                                                                 : nullptr)) {
        const int index = tabs->indexOf(w);
        if (index >= 0 && !name.isEmpty())
            tabs->setTabText(index, ini.readString(section, caption, tabs->tabText(index)));
    }
}

// True when the immediate base in the form's meta-object chain is QDialog, QMainWindow or QWidget;
// only such forms get their window title from the section's Caption key.
bool isDirectForm(const QWidget* w) {
    const QMetaObject* base = w->metaObject()->superClass();
    return base && (base == &QDialog::staticMetaObject || base == &QMainWindow::staticMetaObject ||
                    base == &QWidget::staticMetaObject);
}

} // namespace

QString languageFile() {
    const QString language =
        RegReadStr(HKEY_LOCAL_MACHINE, kLanguageKey, QStringLiteral("Language"), {});
    bool ok = false;
    // "Language" must read as a positive integer: "1" gives ukraine.lng, "2" gives russian.lng,
    // and "0", "" or "x" give no file.
    const int number = language.trimmed().toInt(&ok);
    if (!ok || number <= 0) return {};
    QString folder = RegReadStr(HKEY_LOCAL_MACHINE, kLanguageKey, QStringLiteral("PathWorkFiles"),
                                QStringLiteral("0"));
    // One trailing separator is dropped, so "C:\Work\" becomes "C:\Work"; a lone "/" is kept so
    // that it still means the root.
    if (folder.endsWith(QLatin1Char('\\')) ||
        (folder.size() > 1 && folder.endsWith(QLatin1Char('/'))))
        folder.chop(1);
    const QString file = QDir(folder).filePath(number == 1 ? QStringLiteral("ukraine.lng")
                                                           : QStringLiteral("russian.lng"));
    return QFileInfo::exists(file) ? file : QString();
}

void applyLanguageFile(QWidget* form, const QString& fileName) {
    if (!form || fileName.isEmpty()) return;
    const IniFile ini(fileName);
    const QString section = form->objectName();
    if (isDirectForm(form))
        form->setWindowTitle(
            ini.readString(section, QStringLiteral("Caption"), form->windowTitle()));
    // Unnamed widgets are skipped, since every key is built from the object name.
    for (QWidget* w : form->findChildren<QWidget*>())
        if (!w->objectName().isEmpty()) translateWidget(ini, section, w);
    for (QAction* a : form->findChildren<QAction*>())
        if (!a->objectName().isEmpty() && isClass(a, "QAction")) translateAction(ini, section, a);
}

void ApplyLanguage(const QString& formName) {
    const QString file = languageFile();
    if (file.isEmpty()) return;
    // Only the first top-level widget with that name is translated.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == formName) {
            applyLanguageFile(w, file);
            return;
        }
    }
}

} // namespace sys
