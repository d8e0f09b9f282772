/*
 * Fills a two-column table with one row per property of the selected objects or of the current
 * band, and turns the user's edits back into typed values sent out as signals. showObjects,
 * showBand and showNothing each clear the rows and the parallel types_ list and rebuild them with
 * filling_ set, so the itemChanged signals fired while filling are ignored. An edit in a cell or a
 * combo box is handed to editValue on a zero-delay timer, parsed to the row's type and sent to
 * whichever target the panel last showed. A bad value is reported and refreshRequested asks for
 * the stored values to be shown again. Column 0 keeps the file's property name in UserRole, and
 * rowOf and valueText look rows up by it.
 */
#include "PropertyPanel.h"

#include "platform/ui/MessageBox.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTimer>

#include <cmath>

namespace report {

namespace {

// Gives the text a cell shows, which is also the text compared to decide whether several objects
// share a value. Doubles keep up to 10 significant digits, so 12.5 shows "12.5", not "12.500000".
// An opaque colour shows as #rrggbb and any other as #aarrggbb. An invalid colour shows empty, the
// same text parse reads back as no colour.
QString shownText(const QVariant& v, QMetaType::Type type) {
    switch (type) {
    case QMetaType::Double:
        return QString::number(v.toDouble(), 'g', 10);
    case QMetaType::QColor: {
        const QColor c = v.value<QColor>();
        if (!c.isValid()) return {};
        return c.alpha() == 255 ? c.name(QColor::HexRgb) : c.name(QColor::HexArgb);
    }
    default:
        return v.toString();
    }
}

// The caption the panel shows for a property of the file, and what the value may be.
struct Caption {
    // text is the caption shown in column 0; values, when not empty, lists the accepted values and
    // is appended to the tooltip by hint.
    QString text, values;
};
// The table is built once, on the first call; a name it lacks gives null, and callers then show
// the file's raw name instead.
const Caption* captionOf(const QString& name) {
    static const std::map<QString, Caption> captions = {
        {QStringLiteral("name"), {QStringLiteral("Назва"), QString()}},
        {QStringLiteral("left"), {QStringLiteral("Ліворуч, мм"), QString()}},
        {QStringLiteral("top"), {QStringLiteral("Зверху, мм"), QString()}},
        {QStringLiteral("width"), {QStringLiteral("Ширина, мм"), QString()}},
        {QStringLiteral("height"), {QStringLiteral("Висота, мм"), QString()}},
        {QStringLiteral("text"), {QStringLiteral("Текст"), QString()}},
        {QStringLiteral("format"),
         {QStringLiteral("Формат показу"), QStringLiteral("%2.2n, #,##0.00, dd.mm.yyyy…")}},
        {QStringLiteral("hideZeros"), {QStringLiteral("Не друкувати нулі"), QString()}},
        {QStringLiteral("stretch"), {QStringLiteral("Розтягувати за вмістом"), QString()}},
        {QStringLiteral("font"), {QStringLiteral("Шрифт"), QString()}},
        {QStringLiteral("fontSize"), {QStringLiteral("Розмір шрифту, пт"), QString()}},
        {QStringLiteral("bold"), {QStringLiteral("Жирний"), QString()}},
        {QStringLiteral("italic"), {QStringLiteral("Курсив"), QString()}},
        {QStringLiteral("underline"), {QStringLiteral("Підкреслений"), QString()}},
        {QStringLiteral("color"),
         {QStringLiteral("Колір тексту"), QStringLiteral("колір #rrggbb або назва")}},
        {QStringLiteral("align"),
         {QStringLiteral("Вирівнювання"), QStringLiteral("left, center, right або justify")}},
        {QStringLiteral("valign"),
         {QStringLiteral("Вертикальне вирівнювання"), QStringLiteral("top, center або bottom")}},
        {QStringLiteral("wordWrap"), {QStringLiteral("Переносити слова"), QString()}},
        {QStringLiteral("rotation"),
         {QStringLiteral("Поворот"), QStringLiteral("0, 90, 180 або 270 градусів")}},
        {QStringLiteral("frame"),
         {QStringLiteral("Рамка"),
          QStringLiteral("all або сторони через кому: left,top,right,bottom")}},
        {QStringLiteral("frameWidth"), {QStringLiteral("Товщина рамки, мм"), QString()}},
        {QStringLiteral("frameColor"),
         {QStringLiteral("Колір рамки"), QStringLiteral("колір #rrggbb або назва")}},
        {QStringLiteral("frameStyle"),
         {QStringLiteral("Лінія рамки"), QStringLiteral("solid, dash, dot або dashDot")}},
        {QStringLiteral("fill"),
         {QStringLiteral("Заливка"), QStringLiteral("колір #rrggbb; порожньо — без заливки")}},
        {QStringLiteral("file"), {QStringLiteral("Файл малюнка"), QString()}},
        {QStringLiteral("keepAspectRatio"), {QStringLiteral("Зберігати пропорції"), QString()}},
        {QStringLiteral("dataset"), {QStringLiteral("Набір даних"), QString()}},
        {QStringLiteral("filter"), {QStringLiteral("Умова друку рядка"), QString()}},
        {QStringLiteral("master"), {QStringLiteral("Головна смуга"), QString()}},
        {QStringLiteral("data"), {QStringLiteral("Смуга даних"), QString()}},
        {QStringLiteral("group"), {QStringLiteral("Заголовок групи"), QString()}},
        {QStringLiteral("condition"), {QStringLiteral("Умова групи"), QString()}},
        {QStringLiteral("allowSplit"),
         {QStringLiteral("Можна розривати між сторінками"), QString()}},
        {QStringLiteral("startNewPage"), {QStringLiteral("З нової сторінки"), QString()}},
        {QStringLiteral("keepTogether"), {QStringLiteral("Тримати разом"), QString()}},
        {QStringLiteral("keepWithPrevious"),
         {QStringLiteral("Тримати з попередньою смугою"), QString()}},
        {QStringLiteral("printIfEmpty"), {QStringLiteral("Друкувати без даних"), QString()}},
        {QStringLiteral("printOnFirstPage"), {QStringLiteral("На першій сторінці"), QString()}},
        {QStringLiteral("printOnLastPage"), {QStringLiteral("На останній сторінці"), QString()}},
        {QStringLiteral("outline"), {QStringLiteral("Пункт змісту"), QString()}},
    };
    const auto it = captions.find(name);
    return it == captions.end() ? nullptr : &it->second;
}

// The property as the panel names it, in messages.
QString shownName(const QString& name) {
    const Caption* c = captionOf(name);
    return QStringLiteral("«%1»").arg(c ? c->text : name);
}

// The tooltip joins the caption, the file's name in brackets and, when known, the accepted values,
// e.g. "Поворот (rotation): 0, 90, 180 або 270 градусів"; an unknown name "x" gives "x (x)".
QString hint(const QString& name) {
    const Caption* c = captionOf(name);
    QString text = QStringLiteral("%1 (%2)").arg(c ? c->text : name, name);
    if (c && !c->values.isEmpty()) text += QStringLiteral(": ") + c->values;
    return text;
}

} // namespace

// With AllEditTriggers a value cell opens for editing on any trigger. Every itemChanged goes
// through itemEdited, which ignores the signals that filling_ marks.
PropertyPanel::PropertyPanel(QWidget* parent) : QTableWidget(0, 2, parent) {
    setObjectName(QStringLiteral("propertyPanel"));
    setHorizontalHeaderLabels({QStringLiteral("Властивість"), QStringLiteral("Значення")});
    horizontalHeader()->setStretchLastSection(true);
    setColumnWidth(0, 140);
    verticalHeader()->hide();
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    connect(this, &QTableWidget::itemChanged, this, &PropertyPanel::itemEdited);
}

// With no rows left, rowOf finds nothing, so an edit still waiting on its timer returns false in
// editValue instead of reaching a target.
void PropertyPanel::showNothing() {
    filling_ = true;
    setRowCount(0);
    types_.clear();
    target_ = Target::None;
    filling_ = false;
}

// types_ receives the type at the same index as the row, and valueText, editValue and itemEdited
// rely on that match. When shared is false the value shows as unknown: a partially checked box for
// Bool, empty text for the rest.
void PropertyPanel::addRow(const QString& name, QMetaType::Type type, const QVariant& value,
                           bool shared, const QStringList& choices) {
    const int row = rowCount();
    insertRow(row);
    types_.push_back(type);
    const Caption* shown = captionOf(name);
    auto* caption = new QTableWidgetItem(shown ? shown->text : name);
    caption->setData(Qt::UserRole, name);
    caption->setFlags(Qt::ItemIsEnabled);
    caption->setToolTip(hint(name));
    setItem(row, 0, caption);
    auto* cell = new QTableWidgetItem;
    // Bool cells are check boxes without the editable flag, so they change only by clicking, and
    // each click fires itemChanged with the new check state.
    if (type == QMetaType::Bool) {
        cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        cell->setCheckState(!shared          ? Qt::PartiallyChecked
                            : value.toBool() ? Qt::Checked
                                             : Qt::Unchecked);
    } else {
        cell->setText(shared ? shownText(value, type) : QString());
        cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    }
    cell->setToolTip(hint(name));
    setItem(row, 1, cell);
    // Only showBand passes choices. The leading empty item lets the user pick no name at all,
    // which reaches editValue as empty text.
    if (!choices.isEmpty()) {
        // A list to choose from; a name typed that the list lacks is taken too.
        auto* box = new QComboBox;
        box->setEditable(true);
        box->addItem(QString());
        box->addItems(choices);
        box->setCurrentText(cell->text());
        box->setToolTip(hint(name));
        // The change builds the panel again, the box with it: it is handed over afterwards.
        const auto edited = [this, name, box] {
            const QString text = box->currentText();
            if (text != valueText(name))
                QTimer::singleShot(0, this, [this, name, text] { editValue(name, text); });
        };
        // activated covers a pick from the list, and editingFinished covers a name typed into the
        // box.
        connect(box, &QComboBox::activated, this, edited);
        connect(box->lineEdit(), &QLineEdit::editingFinished, this, edited);
        setCellWidget(row, 1, box);
    }
}

// A property gets a row only when it applies to every selected object. Sharing is judged on the
// shown text, so two fontSize values of 10 and 12 leave the cell empty, while doubles that agree
// to 10 digits count as equal.
void PropertyPanel::showObjects(const std::vector<const ReportObject*>& objects) {
    filling_ = true;
    setRowCount(0);
    types_.clear();
    target_ = objects.empty() ? Target::None : Target::Objects;
    if (!objects.empty()) {
        for (const Property<ReportObject>& p : objectProperties()) {
            bool applies = true;
            for (const ReportObject* o : objects)
                applies = applies && p.applies(*o);
            // Text is edited in the text editor, names one object at a time.
            if (!applies || (objects.size() > 1 && QLatin1String(p.name) == QLatin1String("name")))
                continue;
            const QVariant first = p.get(*objects.front());
            bool shared = true;
            for (const ReportObject* o : objects)
                shared = shared && shownText(p.get(*o), p.type) == shownText(first, p.type);
            addRow(QLatin1String(p.name), p.type, first, shared);
        }
    }
    filling_ = false;
}

// A band is one object, so every row is marked shared. A property listed in choices also gets the
// combo box.
void PropertyPanel::showBand(const Band& band, const std::map<QString, QStringList>& choices) {
    filling_ = true;
    setRowCount(0);
    types_.clear();
    target_ = Target::Band;
    for (const Property<Band>& p : bandProperties()) {
        if (!p.applies(band)) continue;
        const auto it = choices.find(QLatin1String(p.name));
        addRow(QLatin1String(p.name), p.type, p.get(band), true,
               it == choices.end() ? QStringList() : it->second);
    }
    filling_ = false;
}

// Searches by the file's name stored in column 0, not by the caption, so a lookup of "fontSize"
// finds the row captioned «Розмір шрифту, пт».
int PropertyPanel::rowOf(const QString& property) const {
    for (int row = 0; row < rowCount(); ++row)
        if (item(row, 0)->data(Qt::UserRole).toString() == property) return row;
    return -1;
}

// For Bool rows this gives the same words parse accepts, "true" or "false", or "" when partially
// checked. The result can therefore be compared with a combo box's text or passed back to
// editValue.
QString PropertyPanel::valueText(const QString& property) const {
    const int row = rowOf(property);
    if (row < 0) return {};
    const QTableWidgetItem* cell = item(row, 1);
    if (types_[size_t(row)] == QMetaType::Bool)
        return cell->checkState() == Qt::PartiallyChecked ? QString()
               : cell->checkState() == Qt::Checked        ? QStringLiteral("true")
                                                          : QStringLiteral("false");
    return cell->text();
}

// A comma counts as the decimal point, so "12,5" gives 12.5, and inf and nan are refused. Bool
// takes only the exact lower-case words. Empty colour text gives an invalid colour, meaning none.
// Any other type passes the text through untrimmed.
bool PropertyPanel::parse(const QString& property, QMetaType::Type type, const QString& text,
                          QVariant& value) const {
    const QString t = text.trimmed();
    switch (type) {
    case QMetaType::Double: {
        QString number = t;
        number.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        const double d = number.toDouble(&ok);
        if (!ok || !std::isfinite(d)) {
            ui::ErrorBox(
                QStringLiteral("Властивість %1: «%2» не є числом.").arg(shownName(property), text));
            return false;
        }
        value = d;
        return true;
    }
    case QMetaType::Bool:
        if (t != QLatin1String("true") && t != QLatin1String("false")) {
            ui::ErrorBox(
                QStringLiteral("Властивість %1 має бути true або false.").arg(shownName(property)));
            return false;
        }
        value = t == QLatin1String("true");
        return true;
    case QMetaType::QColor: {
        const QColor c = t.isEmpty() ? QColor() : QColor::fromString(t);
        if (!t.isEmpty() && !c.isValid()) {
            ui::ErrorBox(QStringLiteral("Властивість %1: «%2» не є кольором (очікується "
                                        "#rrggbb або назва кольору).")
                             .arg(shownName(property), text));
            return false;
        }
        value = c;
        return true;
    }
    default:
        value = text;
        return true;
    }
}

// With Target::None nothing is emitted.
void PropertyPanel::send(const QString& property, const QVariant& value) {
    if (target_ == Target::Objects)
        emit objectPropertyEdited(property, value);
    else if (target_ == Target::Band)
        emit bandPropertyEdited(property, value);
}

// Reached both from the deferred cell and box edits and from direct callers. A property that has
// no row returns false without a message. The refresh is needed because the cell still shows the
// rejected text.
bool PropertyPanel::editValue(const QString& property, const QString& text) {
    const int row = rowOf(property);
    if (row < 0) return false;
    QVariant value;
    if (!parse(property, types_[size_t(row)], text, value)) {
        emit refreshRequested(); // the stored values show again
        return false;
    }
    send(property, value);
    return true;
}

// The window builds the panel again after every change: the edit is handed over once the
// table has finished with the item.
void PropertyPanel::itemEdited(QTableWidgetItem* cell) {
    // Column 0 is read-only, so only value cells carry edits.
    if (filling_ || cell->column() != 1) return;
    const int row = cell->row();
    const QString property = item(row, 0)->data(Qt::UserRole).toString();
    const QMetaType::Type type = types_[size_t(row)];
    // Any state but Checked, a partial one included, is read as false.
    const QString text =
        type == QMetaType::Bool
            ? (cell->checkState() == Qt::Checked ? QStringLiteral("true") : QStringLiteral("false"))
            : cell->text();
    // The name and text are copied before deferring because the rows may be rebuilt before the
    // timer fires; editValue then looks the row up again by name.
    QTimer::singleShot(0, this, [this, property, text] { editValue(property, text); });
}

} // namespace report
