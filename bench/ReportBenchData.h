/*
 * Builds the data and layout the report benchmarks render: Provider fills three in-memory
 * datasets, and estimate assembles a one-page template whose bands bind to them. The Srv master
 * band walks frxCostSrv, the Lnk detail band under it filters frxCostLnk to the current service, a
 * data footer totals each service and the summary totals all lines. The text and band helpers
 * frame every object and let objects and bands stretch, so long names can wrap and grow their
 * rows.
 */
#pragma once
// The estimate the report benchmarks measure: services of ten lines each (20 services: 200
// lines), lines wrapping, page headers and footers with the page count, sums per service and in
// all; its rows in memory, as the program's linked datasets give them.

#include "platform/report/Engine.h"
#include "platform/report/MemoryData.h"

namespace benchdata {

using namespace report;

// The detail rows of the current service only, as the program's linked datasets give them.
class Provider : public MemoryData {
public:
    explicit Provider(int serviceCount = 20) {
        std::vector<QVariantList> services, lines;
        for (int s = 1; s <= serviceCount; ++s) {
            services.push_back(
                {s, QStringLiteral("Розділ %1. Топографо-геодезичні роботи").arg(s)});
            for (int l = 1; l <= 10; ++l)
                lines.push_back({s,
                                 QStringLiteral("Зйомка ситуації та рельєфу в масштабі 1:500 на "
                                                "забудованій території, категорія складності %1")
                                     .arg(l % 4 + 1),
                                 1000.0 + s * 10 + l * 0.37});
        }
        // frxCost holds a single row, the number and customer the title band shows.
        add(QStringLiteral("frxCost"), {QStringLiteral("Cost_Number"), QStringLiteral("Cust_Name")},
            {{15, QStringLiteral("ТОВ «Геодезія»")}});
        add(QStringLiteral("frxCostSrv"), {QStringLiteral("ID"), QStringLiteral("Name")}, services);
        // All lines sit in one dataset; ID_Srv carries the service number that the Lnk band's
        // filter matches.
        add(QStringLiteral("frxCostLnk"),
            {QStringLiteral("ID_Srv"), QStringLiteral("Name"), QStringLiteral("Sum")}, lines);
    }
};

// Each object is framed on all sides and stretches with its content; format, when given, is the
// display format for the value.
inline ReportObject text(const QString& name, double left, double width, double height,
                         const QString& content, const QString& format = {}) {
    ReportObject o;
    o.name = name;
    // The top is 0 because the rectangle is placed within its band; only left, width and height
    // vary.
    o.rect = QRectF(left, 0, width, height);
    o.text = content;
    o.displayFormat = format;
    o.frame.sides = AllSides;
    o.stretch = true;
    return o;
}

inline Band band(BandType type, const QString& name, double height,
                 std::vector<ReportObject> objects) {
    Band b;
    b.type = type;
    b.name = name;
    b.height = height;
    b.stretch = true;
    b.objects = std::move(objects);
    return b;
}

inline Template estimate() {
    Template t;
    TemplatePage page;
    page.bands.push_back(band(BandType::ReportTitle, QStringLiteral("Title"), 15,
                              {text(QStringLiteral("Title"), 0, 190, 15,
                                    QStringLiteral("Кошторис № [frxCost.\"Cost_Number\"] для "
                                                   "[frxCost.\"Cust_Name\"]"))}));
    page.bands.push_back(band(BandType::PageHeader, QStringLiteral("Header"), 6,
                              {text(QStringLiteral("Header"), 0, 190, 6,
                                    QStringLiteral("№ | Найменування робіт | Сума, грн"))}));
    Band srv = band(BandType::MasterData, QStringLiteral("Srv"), 6,
                    {text(QStringLiteral("SrvName"), 0, 190, 6,
                          QStringLiteral("[Line]. [frxCostSrv.\"Name\"]"))});
    srv.dataset = QStringLiteral("frxCostSrv");
    page.bands.push_back(srv);
    Band lnk =
        band(BandType::DetailData, QStringLiteral("Lnk"), 5,
             {text(QStringLiteral("N"), 0, 10, 5, QStringLiteral("[Line]")),
              text(QStringLiteral("Name"), 10, 150, 5, QStringLiteral("[frxCostLnk.\"Name\"]")),
              text(QStringLiteral("Sum"), 160, 30, 5, QStringLiteral("[frxCostLnk.\"Sum\"]"),
                   QStringLiteral("%2.2n"))});
    lnk.dataset = QStringLiteral("frxCostLnk");
    lnk.master = QStringLiteral("Srv");
    // Keeps only the lines whose ID_Srv equals the current service row's ID.
    lnk.filter = QStringLiteral("<frxCostLnk.\"ID_Srv\"> = <frxCostSrv.\"ID\">");
    page.bands.push_back(lnk);
    Band footer = band(BandType::DataFooter, QStringLiteral("LnkFooter"), 5,
                       {text(QStringLiteral("Total"), 0, 190, 5,
                             QStringLiteral("Разом за розділом: [SUM(<frxCostLnk.\"Sum\">)]"),
                             QStringLiteral("%2.2n"))});
    // Names the Lnk band as the data band this footer belongs to.
    footer.data = QStringLiteral("Lnk");
    page.bands.push_back(footer);
    // SUM takes the Lnk band as its second argument, the band whose rows it totals.
    page.bands.push_back(band(BandType::ReportSummary, QStringLiteral("Summary"), 5,
                              {text(QStringLiteral("Summary"), 0, 190, 5,
                                    QStringLiteral("Усього: [SUM(<frxCostLnk.\"Sum\">, Lnk)]"),
                                    QStringLiteral("%2.2n"))}));
    page.bands.push_back(band(BandType::PageFooter, QStringLiteral("Footer"), 5,
                              {text(QStringLiteral("Footer"), 0, 190, 5,
                                    QStringLiteral("Сторінка [Page] з [TotalPages]"))}));
    t.pages.push_back(page);
    return t;
}

} // namespace benchdata
