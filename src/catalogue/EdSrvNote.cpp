/*
 * Edits a catalogue note that has up to four conditions on parameter values, each made of a kind,
 * a comparison and bounds, and that is either a text note or carries a formula. A table of the
 * four conditions' widgets, keyed by field suffix, lets the constructor, applyRules, loadRow and
 * beforePost treat them alike. applyRules runs again on every change of the bound row, relabelling
 * the bounds and showing only the panels and fields the row uses. loadRow and beforePost copy the
 * unbound operator and coefficient-kind buttons to and from the row's integer fields.
 */
#include "EdSrvNote.h"

#include "KindPicker.h"

#include "ui_TNewSrvNote.h"

#include "data/vocabularies/Vocabularies.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/MessageBox.h"

#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>

QPointer<TNewSrvNote> NewSrvNote;

namespace {

// Builds a condition's field name: condition 1 has an empty suffix, so "ValueFrom" with "2" gives
// "ValueFrom2" and with "" gives "ValueFrom".
QString field(const char* name, const QString& suffix) {
    return QString::fromLatin1(name) + suffix;
}

// The caption of a condition's first bound by its comparison.
QString firstBoundCaption(int comparison) {
    using namespace vocab::Comparison;
    // The range comparisons are not named here, so they fall to the default and read "від".
    switch (comparison) {
    case Equal:
        return QStringLiteral("Значення (дорівнює)");
    case NotEqual:
        return QStringLiteral("Значення (не дорівнює)");
    case Greater:
        return QStringLiteral("Значення (більше)");
    case Less:
        return QStringLiteral("Значення (меньше)");
    case GreaterOrEqual:
        return QStringLiteral("Значення (більше або дорівнює)");
    default:
        return QStringLiteral("Значення (від)");
    }
}

// Relies on the range codes lying together between FromIncToExc and FromExcToExc; only those
// comparisons use the "to" bound.
bool hasSecondBound(int comparison) {
    return comparison >= vocab::Comparison::FromIncToExc &&
           comparison <= vocab::Comparison::FromExcToExc;
}

// Captions and codes are passed as pairs in the vocabulary's order, so the group stores an item's
// code rather than its position.
void fill(ui::DbRadioGroup* group, const vocab::ItemList& items, int columns) {
    QStringList captions;
    QList<int> codes;
    for (const vocab::Item& item : items) {
        captions << item.caption;
        codes << item.code;
    }
    group->setColumns(columns);
    group->setItems(captions, codes);
}

} // namespace

TNewSrvNote::TNewSrvNote(TDM4& dm, QWidget* parent) : TSectionEdit(dm, "TNewSrvNote", parent) {
    noteField = QStringLiteral("Name");
    auto* body = new QWidget(this);
    Ui::TNewSrvNote form;
    form.setupUi(body);
    Memo1 = form.Memo1;
    DBRadioGroup1 = form.DBRadioGroup1;
    DBRadioGroup4 = form.DBRadioGroup4;
    PageControl1 = form.PageControl1;
    sbMove = form.sbMove;
    Panel5 = form.Panel5;
    Panel6 = form.Panel6;
    Panel7 = form.Panel7;
    DBComboBox5 = form.DBComboBox5;
    DBEdit3 = form.DBEdit3;
    LabelNumber = form.LabelNumber;
    LabelFormula = form.LabelFormula;
    sbTypeKof1 = form.sbTypeKof1;
    sbTypeKof2 = form.sbTypeKof2;
    // One entry per condition, in order 1 to 4. Condition 1 has no panel and no operator buttons,
    // because nothing comes before it to join it to.
    conditions_ = {{
        {QString(), form.DBLookupComboBox1, form.SpeedButton3, form.LabelFrom1, form.LabelTo1,
         form.DBEditFrom1, form.DBEditTo1, form.DBRadioGroup2, nullptr, nullptr, nullptr},
        {QStringLiteral("2"), form.DBLookupComboBox2, form.SpeedButton4, form.LabelFrom2,
         form.LabelTo2, form.DBEditFrom2, form.DBEditTo2, form.DBRadioGroup3, Panel5,
         form.sbOperator2and, form.sbOperator2or},
        {QStringLiteral("3"), form.DBLookupComboBox3, form.SpeedButton5, form.LabelFrom3,
         form.LabelTo3, form.DBEditFrom3, form.DBEditTo3, form.DBRadioGroup5, Panel6,
         form.sbOperator3and, form.sbOperator3or},
        {QStringLiteral("4"), form.DBLookupComboBox4, form.SpeedButton6, form.LabelFrom4,
         form.LabelTo4, form.DBEditFrom4, form.DBEditTo4, form.DBRadioGroup6, Panel7,
         form.sbOperator4and, form.sbOperator4or},
    }};

    fill(DBRadioGroup1, vocab::noteTargets(), 2);
    fill(DBRadioGroup4, vocab::conditionCounts(), 1);
    for (ui::DbComboBox* divisor :
         {form.DBComboBox1, form.DBComboBox2, form.DBComboBox3, form.DBComboBox4})
        catalogue::offerDivisors(divisor);
    // Each condition gets the comparison list, the kind lookup over DbTypeParameter and a pick
    // button that captures its own number.
    for (int n = 1; n <= 4; ++n) {
        const Condition& c = condition(n);
        fill(c.comparison, vocab::comparisons(), 3);
        c.kind->setListSource(&dm.DbTypeParameter, QStringLiteral("ID_TypeParameter"),
                              QStringLiteral("Name"));
        connect(c.pick, &QToolButton::clicked, this, [this, n] { pickKind(n); });
        // Only conditions 2 to 4 have operator buttons; their captions name the condition they
        // join.
        if (c.andButton) {
            c.andButton->setText(vocab::operatorCaption(n, vocab::Operator::And));
            c.orButton->setText(vocab::operatorCaption(n, vocab::Operator::Or));
        }
    }
    connect(sbMove, &QToolButton::clicked, this, &TNewSrvNote::sbMoveClick);
    setBody(body);

    // The captions and what is shown follow the row, whichever way its values change.
    db::DataSource& source = dataSource();
    connect(&source, &db::DataSource::fieldChanged, this, &TNewSrvNote::applyRules);
    connect(&source, &db::DataSource::scrolled, this, &TNewSrvNote::applyRules);
    connect(&source, &db::DataSource::layoutChanged, this, &TNewSrvNote::applyRules);
    connect(&source, &db::DataSource::stateChanged, this, &TNewSrvNote::applyRules);
    resize(860, 720);
}

// A field the dataset lacks reads as 0, which gives the default caption and hides the extra
// panels.
void TNewSrvNote::applyRules() {
    const db::DataSet& ds = dataSet();
    if (!ds.isActive()) return;
    const auto value = [&ds](const QString& name) {
        const db::Field* f = ds.findField(name);
        return f ? f->asInt() : 0;
    };
    for (const Condition& c : conditions_) {
        const int comparison = value(field("ID_TypeValue", c.suffix));
        c.fromLabel->setText(firstBoundCaption(comparison));
        const bool second = hasSecondBound(comparison);
        c.toLabel->setVisible(second);
        c.to->setVisible(second);
    }
    // A text note shows the number box and hides the formula field; any other target does the
    // reverse.
    const bool textNote = value(QStringLiteral("ID_TypeCalc")) == vocab::NoteTarget::Text;
    LabelNumber->setVisible(textNote);
    DBComboBox5->setVisible(textNote);
    LabelFormula->setVisible(!textNote);
    DBEdit3->setVisible(!textNote);
    // CountParameters counts the conditions after the first: 0 shows condition 1 alone, while 3
    // shows all four panels.
    const int count = value(QStringLiteral("CountParameters"));
    Panel5->setVisible(count >= 1);
    Panel6->setVisible(count >= 2);
    Panel7->setVisible(count >= 3);
}

// The first tab and the visibility are set before the base load, and the unbound buttons are set
// from the row: Operator 0 checks "and" and any other value checks "or".
void TNewSrvNote::loadRow() {
    PageControl1->setCurrentIndex(0);
    applyRules();
    db::DataSet& ds = dataSet();
    for (int n = 2; n <= 4; ++n) {
        const Condition& c = condition(n);
        const bool orJoined = ds.fieldByName(field("Operator", c.suffix)).asInt() != 0;
        (orJoined ? c.orButton : c.andButton)->setChecked(true);
    }
    (ds.fieldByName(QStringLiteral("ID_TypeKof")).asInt() != 0 ? sbTypeKof2 : sbTypeKof1)
        ->setChecked(true);
    TSectionEdit::loadRow();
}

// The buttons go back into the row as 0 or 1, and the first condition's kind caption is stored in
// NameParameter next to its code.
void TNewSrvNote::beforePost() {
    TSectionEdit::beforePost();
    db::DataSet& ds = dataSet();
    for (int n = 2; n <= 4; ++n) {
        const Condition& c = condition(n);
        ds.fieldByName(field("Operator", c.suffix)).setValue(c.orButton->isChecked() ? 1 : 0);
    }
    ds.fieldByName(QStringLiteral("ID_TypeKof")).setValue(sbTypeKof2->isChecked() ? 1 : 0);
    catalogue::copyKindName(ds.fieldByName(QStringLiteral("NameParameter")),
                            condition(1).kind->currentText());
}

// An error while picking is shown here and goes no further.
void TNewSrvNote::pickKind(int n) {
    try {
        catalogue::pickKind(
            dm, this, dataSet().fieldByName(field("ID_TypeParameter", condition(n).suffix)), true);
    } catch (const std::exception& e) {
        ui::ShowError(e);
    }
}

// Swaps conditions 1 and 2 field by field: kinds and comparison codes as integers, and bounds and
// defaults as numbers. Operator2 stays as it is.
void TNewSrvNote::sbMoveClick() {
    // What is still being typed in a bound box belongs to the condition it was typed for.
    if (!ui::updateRecord(this)) return;
    db::DataSet& ds = dataSet();
    // This only works when CountParameters is 1, that is when exactly two conditions are shown;
    // otherwise the click does nothing.
    if (ds.fieldByName(QStringLiteral("CountParameters")).asInt() != 1) return;
    try {
        for (const char* name : {"ID_TypeParameter", "ID_TypeValue"}) {
            db::Field& first = ds.fieldByName(field(name, {}));
            db::Field& second = ds.fieldByName(field(name, QStringLiteral("2")));
            const int a = first.asInt();
            first.setValue(second.asInt());
            second.setValue(a);
        }
        for (const char* name : {"ValueFrom", "ValueTo", "Default"}) {
            db::Field& first = ds.fieldByName(field(name, {}));
            db::Field& second = ds.fieldByName(field(name, QStringLiteral("2")));
            const double a = first.asFloat();
            first.setValue(second.asFloat());
            second.setValue(a);
        }
    } catch (const std::exception& e) {
        ui::ShowError(e);
    }
    // The comparisons have changed places, so the bound captions and the "to" fields are set again
    // here.
    applyRules();
}
