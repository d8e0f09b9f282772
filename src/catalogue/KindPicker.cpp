/*
 * Helpers shared by the parameter and note editors: the kind list as a modal chooser, the fixed
 * divisor choices, and a length-bound copy of a kind name.
 */
#include "KindPicker.h"

#include "LstTypeParameter.h"

#include <QComboBox>

namespace catalogue {

bool pickKind(TDM4& dm, QWidget* owner, db::Field& kindField, bool startOnCurrent) {
    TListTypeParameter& list = ui::formInstance(ListTypeParameter, dm, owner);
    const QString key = QStringLiteral("ID_TypeParameter");
    if (startOnCurrent && kindField.asInt() != 0 && dm.TbTypeParameter.isActive())
        dm.TbTypeParameter.locate(key, kindField.value(), {.caseInsensitive = true});
    list.Hint = QStringLiteral("Select");
    list.ShowModal();
    // The list reports how it closed through Hint. Anything but "Ok" leaves the field untouched
    // and returns false.
    if (list.Hint != QLatin1String("Ok")) return false;
    kindField.setValue(dm.TbTypeParameter.fieldByName(key).value());
    return true;
}

void offerDivisors(QComboBox* box) {
    box->clear();
    for (int divisor = 1; divisor <= 1000000; divisor *= 10)
        box->addItem(QString::number(divisor));
}

void copyKindName(db::Field& field, const QString& name) {
    // A size of 0 or less sets no limit, so the name goes in whole. With size 20, a 30-character
    // name keeps its first 20.
    field.setValue(field.size() > 0 ? name.left(field.size()) : name);
}

} // namespace catalogue
