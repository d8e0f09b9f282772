#pragma once
// The designer's property panel: the properties of the selected objects (those every one of them
// has; a value they do not share shows empty) or, with no object selected, of the current band.
// It shows the same lists the template file keeps; an edit goes to the window as a property
// name and a value of the property's type.

#include "platform/report/Template.h"

#include <QTableWidget>

#include <map>
#include <vector>

namespace report {

class PropertyPanel : public QTableWidget {
    Q_OBJECT
public:
    explicit PropertyPanel(QWidget* parent = nullptr);

    void showObjects(const std::vector<const ReportObject*>& objects);
    // choices: the names a band property may take from a list (dataset, master, data, group).
    void showBand(const Band& band, const std::map<QString, QStringList>& choices);
    void showNothing();

    // The value as shown ("" for a value the selected objects do not share).
    QString valueText(const QString& property) const;
    // Takes a typed value as the user's edit does; false (said why) when it is not one.
    bool editValue(const QString& property, const QString& text);
    bool hasProperty(const QString& property) const { return rowOf(property) >= 0; }

signals:
    void objectPropertyEdited(const QString& property, const QVariant& value);
    void bandPropertyEdited(const QString& property, const QVariant& value);
    void refreshRequested();

private:
    enum class Target { None, Objects, Band };
    int rowOf(const QString& property) const;
    void addRow(const QString& name, QMetaType::Type type, const QVariant& value, bool shared,
                const QStringList& choices = {});
    void itemEdited(QTableWidgetItem* item);
    // Converts the text to the property's type; false (and said why) when it is not one.
    bool parse(const QString& property, QMetaType::Type type, const QString& text,
               QVariant& value) const;
    void send(const QString& property, const QVariant& value);

    Target target_ = Target::None;
    std::vector<QMetaType::Type> types_;
    bool filling_ = false;
};

} // namespace report
