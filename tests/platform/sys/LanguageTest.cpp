/*
 * Checks two pieces of the system layer. The first is how the registry's Language and
 * PathWorkFiles values pick a language file, and how ApplyLanguage writes that file's section into
 * a live form. The second is how a note is recognised as HTML and shown without fetching or
 * reading any picture. NewForAll builds a dialog whose object names match the keys of the language
 * file written by the first test, so each expectation traces back to one key. The registry is
 * redirected to a file in a temporary folder for that test and reset at its end.
 */
#include "TestDatabases.h"

#include "platform/sys/CodePage.h"
#include "platform/sys/HtmlText.h"
#include "platform/sys/Language.h"
#include "platform/sys/Registry.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using testing_support::TempFolder;

namespace {

// A label of a class of its own: the language file's key for it must be ignored.
class CaptionLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
};

// A form whose object name is the language file's section name and whose children's object names
// are the keys' prefixes. Each widget kind covers one kind of key: Caption, Text, Hint, Items[i]
// and Columns[i].Title.Caption.
class NewForAll : public QDialog {
    Q_OBJECT
public:
    NewForAll() {
        setObjectName(QStringLiteral("NewForAll"));
        setWindowTitle(QStringLiteral("Новий"));
        auto* layout = new QVBoxLayout(this);
        // Names each widget, since the name is what a key refers to, and stacks it in the dialog's
        // layout. It returns the plain QWidget, hence the casts below.
        auto add = [&](QWidget* w, const char* name) {
            w->setObjectName(QString::fromLatin1(name));
            layout->addWidget(w);
            return w;
        };
        label = static_cast<QLabel*>(add(new QLabel(QStringLiteral("Назва")), "Label1"));
        // Named Label2 like an ordinary label, so the file does hold a key for it; only its class
        // differs.
        own = static_cast<QLabel*>(add(new CaptionLabel(QStringLiteral("своя")), "Label2"));
        edit = static_cast<QLineEdit*>(add(new QLineEdit(QStringLiteral("текст")), "Edit1"));
        button =
            static_cast<QPushButton*>(add(new QPushButton(QStringLiteral("Зберегти")), "BitBtn1"));
        // Has no text of its own; the test checks that SpeedButton1.Hint lands in its tool tip.
        speed = static_cast<QToolButton*>(add(new QToolButton, "SpeedButton1"));
        tabs = static_cast<QTabWidget*>(add(new QTabWidget, "PageControl1"));
        page = new QWidget;
        page->setObjectName(QStringLiteral("TabSheet1"));
        tabs->addTab(page, QStringLiteral("Сторінка"));
        group = static_cast<QGroupBox*>(add(new QGroupBox, "RadioGroup1"));
        auto* g = new QVBoxLayout(group);
        // The radio buttons get no names: RadioGroup1.Items[i] addresses them by position, so
        // Items[1] is the second one.
        for (const char* t : {"перший", "другий"})
            g->addWidget(new QRadioButton(QString::fromUtf8(t)));
        grid = static_cast<QTableView*>(add(new QTableView, "DBGrid1"));
        model.setHorizontalHeaderLabels({QStringLiteral("Номер"), QStringLiteral("Дата")});
        grid->setModel(&model);
        // Parented to the dialog but placed in no layout, so it can only be reached as a named
        // child object.
        action = new QAction(QStringLiteral("Вийти"), this);
        action->setObjectName(QStringLiteral("N1"));
    }
    QLabel *label, *own;
    QLineEdit* edit;
    QPushButton* button;
    QToolButton* speed;
    QTabWidget* tabs;
    QWidget* page;
    QGroupBox* group;
    QTableView* grid;
    QStandardItemModel model;
    QAction* action;
};

// Encodes the file in Windows-1251 through sys::toCp1251; the Cyrillic expectations below rely on
// the loader decoding it the same way.
void writeCp1251(const QString& path, const QString& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(sys::toCp1251(text));
}

} // namespace

TEST(Language, TheFileChosenByTheRegistryTranslatesComponentsOfExactClasses) {
    TempFolder folder;
    sys::setRegistryFile(folder.file(QStringLiteral("registry.ini")));
    // The [Other] section repeats Label1 with other text; because the form is named NewForAll,
    // that entry must not be applied.
    writeCp1251(folder.file(QStringLiteral("russian.lng")),
                QStringLiteral("[NewForAll]\nCaption=Новый\nLabel1.Caption=Название\n"
                               "Label2.Caption=не трогать\nEdit1.Text=текст ru\n"
                               "BitBtn1.Caption=Сохранить\nSpeedButton1.Hint=Выбрать\n"
                               "SpeedButton1.Caption=...\nTabSheet1.Caption=Страница\n"
                               "RadioGroup1.Items[1]=второй\n"
                               "DBGrid1.Columns[1].Title.Caption=Дата ru\nN1.Caption=Выход\n"
                               "[Other]\nLabel1.Caption=чужое\n"));
    writeCp1251(folder.file(QStringLiteral("ukraine.lng")),
                QStringLiteral("[NewForAll]\nCaption=Укр\n"));

    // Both values the loop writes live under this key in HKEY_LOCAL_MACHINE of the redirected
    // registry.
    const QString key = sys::kLanguageKey;
    // Each choice pairs a Language value and a PathWorkFiles value with the file languageFile()
    // must return: 1 gives ukraine.lng, 2 gives russian.lng, and 0 or an empty value gives no
    // file. The first path ends in a backslash and must still give the same folder.
    struct {
        const char* language;
        QString path;
        QString file;
    } choices[] = {
        {"1", folder.path() + QLatin1Char('\\'), QStringLiteral("ukraine.lng")},
        {"2", folder.path(), QStringLiteral("russian.lng")},
        {"0", folder.path(), QString()},
        {"", folder.path(), QString()},
    };
    for (const auto& c : choices) {
        sys::RegWriteStr(sys::HKEY_LOCAL_MACHINE, key, QStringLiteral("Language"),
                         QString::fromLatin1(c.language));
        sys::RegWriteStr(sys::HKEY_LOCAL_MACHINE, key, QStringLiteral("PathWorkFiles"), c.path);
        // An empty file name means languageFile() must return a null string, not the bare folder.
        const QString want = c.file.isEmpty() ? QString() : folder.file(c.file);
        EXPECT_EQ(sys::languageFile(), want) << c.language;
    }

    // The loop left Language empty, so Russian is chosen again before translating.
    sys::RegWriteStr(sys::HKEY_LOCAL_MACHINE, key, QStringLiteral("Language"), QStringLiteral("2"));
    // The form has to exist before ApplyLanguage runs, since it translates widgets already built
    // under the name NewForAll.
    NewForAll form;
    sys::ApplyLanguage(QStringLiteral("NewForAll"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Новый"));
    EXPECT_EQ(form.label->text(), QStringLiteral("Название"));
    EXPECT_EQ(form.own->text(), QStringLiteral("своя"));
    EXPECT_EQ(form.edit->text(), QStringLiteral("текст ru"));
    EXPECT_EQ(form.button->text(), QStringLiteral("Сохранить"));
    EXPECT_EQ(form.speed->toolTip(), QStringLiteral("Выбрать"));
    EXPECT_EQ(form.tabs->tabText(0), QStringLiteral("Страница"));
    const auto radios = form.group->findChildren<QRadioButton*>();
    // Only Items[1] is in the file, so the first radio button keeps its own text.
    EXPECT_EQ(radios[0]->text(), QStringLiteral("перший"));
    EXPECT_EQ(radios[1]->text(), QStringLiteral("второй"));
    // Likewise, only column 1's header is replaced.
    EXPECT_EQ(form.model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Номер"));
    EXPECT_EQ(form.model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Дата ru"));
    EXPECT_EQ(form.action->text(), QStringLiteral("Выход"));
    // Points the registry away from the temporary folder, which is removed when the test ends.
    sys::setRegistryFile(QString());
}

// The tag counts in any letter case and after leading spaces, but only on the first line; an empty
// text or a shorter tag is not HTML.
TEST(HtmlText, OnlyAFirstLineWithTheTagMakesANoteHtml) {
    struct {
        const char* text;
        bool html;
    } cases[] = {
        {"<HTML><body>x</body></html>", true},
        {"  <html>\nрядок", true},
        {"рядок\n<html>", false},
        {"", false},
        {"<htm>", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sys::isHtmlText(QString::fromUtf8(c.text)), c.html) << c.text;

    sys::HtmlView view;
    // The note holds a remote picture and a script; only the paragraph's text may reach the view.
    sys::ShowHTMLText(
        QStringLiteral("<html><body><p>Примітка</p><img src=\"http://example.invalid/a.png\">"
                       "<script>document.write('x')</script></body></html>"),
        &view);
    // The picture is not fetched: only its placeholder stands in the text.
    EXPECT_EQ(view.toPlainText().remove(QChar::ObjectReplacementCharacter).trimmed(),
              QStringLiteral("Примітка"));
    // Nothing is read from files either: a picture of the local disk stays empty (a device file
    // would never end).
    TempFolder folder;
    // A real picture on disk, so an empty resource below can only mean that it was not read.
    QImage red(10, 10, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString png = folder.file(QStringLiteral("x.png"));
    ASSERT_TRUE(red.save(png));
    const QString url = QUrl::fromLocalFile(png).toString();
    sys::ShowHTMLText(
        QStringLiteral("<html><body><img src=\"%1\"><img src=\"file:///dev/zero\"></body></html>")
            .arg(url),
        &view);
    // Giving the view a size and laying the document out makes it ask for its image resources, as
    // showing it would.
    view.resize(200, 200);
    view.document()->adjustSize();
    // Looks the picture up by the same URL the img tag used.
    const QVariant image = view.document()->resource(QTextDocument::ImageResource, QUrl(url));
    EXPECT_TRUE(image.toByteArray().isEmpty());
    EXPECT_TRUE(image.value<QImage>().isNull());
}

#include "LanguageTest.moc"
