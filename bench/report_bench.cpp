// The report engine's cost on an estimate of 200 lines (20 services of 10 lines each, lines
// wrapping, page headers and footers with the page count): preparing it, and writing its PDF.

#include "platform/report/Engine.h"
#include "platform/report/PreparedFile.h"
#include "platform/report/Render.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>

namespace {

using namespace report;

class Table : public DataCursor {
public:
    Table(QStringList fields, std::vector<QVariantList> rows)
        : fields_(std::move(fields)), rows_(std::move(rows)) {}
    void first() override { row_ = 0; }
    void next() override { ++row_; }
    bool eof() const override { return row_ >= rows_.size(); }
    int count() const override { return int(rows_.size()); }
    QStringList fieldNames() const override { return fields_; }
    QVariant value(const QString& field) const override {
        for (qsizetype i = 0; i < fields_.size(); ++i)
            if (fields_[i].compare(field, Qt::CaseInsensitive) == 0) return rows_[row_].value(i);
        return {};
    }

private:
    QStringList fields_;
    std::vector<QVariantList> rows_;
    size_t row_ = 0;
};

// The detail rows of the current service only, as the program's linked datasets give them.
class Provider : public DataProvider {
public:
    Provider() {
        std::vector<QVariantList> services, lines;
        for (int s = 1; s <= 20; ++s) {
            services.push_back({s, QStringLiteral("Розділ %1. Топографо-геодезичні роботи").arg(s)});
            for (int l = 1; l <= 10; ++l)
                lines.push_back({s, QStringLiteral("Зйомка ситуації та рельєфу в масштабі 1:500 на "
                                                   "забудованій території, категорія складності %1")
                                        .arg(l % 4 + 1),
                                 1000.0 + s * 10 + l * 0.37});
        }
        tables_.emplace(QStringLiteral("FRXCOST"),
                        Table({QStringLiteral("Cost_Number"), QStringLiteral("Cust_Name")},
                              {{15, QStringLiteral("ТОВ «Геодезія»")}}));
        tables_.emplace(QStringLiteral("FRXCOSTSRV"),
                        Table({QStringLiteral("ID"), QStringLiteral("Name")}, services));
        tables_.emplace(QStringLiteral("FRXCOSTLNK"),
                        Table({QStringLiteral("ID_Srv"), QStringLiteral("Name"), QStringLiteral("Sum")},
                              lines));
    }
    DataCursor* cursor(const QString& name) override {
        const auto it = tables_.find(name.toUpper());
        return it == tables_.end() ? nullptr : &it->second;
    }
    QStringList names() const override { return {}; }

private:
    std::map<QString, Table> tables_;
};

ReportObject text(const QString& name, double left, double width, double height,
                  const QString& content, const QString& format = {}) {
    ReportObject o;
    o.name = name;
    o.rect = QRectF(left, 0, width, height);
    o.text = content;
    o.displayFormat = format;
    o.frame.sides = AllSides;
    o.stretch = true;
    return o;
}

Band band(BandType type, const QString& name, double height, std::vector<ReportObject> objects) {
    Band b;
    b.type = type;
    b.name = name;
    b.height = height;
    b.stretch = true;
    b.objects = std::move(objects);
    return b;
}

Template estimate() {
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
    Band lnk = band(BandType::DetailData, QStringLiteral("Lnk"), 5,
                    {text(QStringLiteral("N"), 0, 10, 5, QStringLiteral("[Line]")),
                     text(QStringLiteral("Name"), 10, 150, 5, QStringLiteral("[frxCostLnk.\"Name\"]")),
                     text(QStringLiteral("Sum"), 160, 30, 5, QStringLiteral("[frxCostLnk.\"Sum\"]"),
                          QStringLiteral("%2.2n"))});
    lnk.dataset = QStringLiteral("frxCostLnk");
    lnk.master = QStringLiteral("Srv");
    lnk.filter = QStringLiteral("<frxCostLnk.\"ID_Srv\"> = <frxCostSrv.\"ID\">");
    page.bands.push_back(lnk);
    Band footer = band(BandType::DataFooter, QStringLiteral("LnkFooter"), 5,
                       {text(QStringLiteral("Total"), 0, 190, 5,
                             QStringLiteral("Разом за розділом: [SUM(<frxCostLnk.\"Sum\">)]"),
                             QStringLiteral("%2.2n"))});
    footer.data = QStringLiteral("Lnk");
    page.bands.push_back(footer);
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

void BM_PrepareEstimate200Lines(benchmark::State& state) {
    const Template t = estimate();
    Provider data;
    script::Engine engine;
    size_t pages = 0;
    for (auto _ : state) {
        const PreparedReport r = prepare(t, data, engine);
        pages = r.pages.size();
        benchmark::DoNotOptimize(r.pages.data());
    }
    state.counters["pages"] = double(pages);
}
BENCHMARK(BM_PrepareEstimate200Lines)->Unit(benchmark::kMillisecond);

void BM_ExportEstimate200LinesToPdf(benchmark::State& state) {
    Provider data;
    script::Engine engine;
    const PreparedReport r = prepare(estimate(), data, engine);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Смета.pdf"));
    for (auto _ : state)
        if (!exportPdf(r, file)) state.SkipWithError("the PDF was not written");
    state.counters["bytes"] = double(QFileInfo(file).size());
}
BENCHMARK(BM_ExportEstimate200LinesToPdf)->Unit(benchmark::kMillisecond);

// The prepared pages of 50 pages as the prepared file keeps them: a measure of their size.
void BM_SavePrepared50Pages(benchmark::State& state) {
    Provider data;
    script::Engine engine;
    PreparedReport r = prepare(estimate(), data, engine);
    while (r.pages.size() < 50)
        r.pages.push_back(r.pages.back());
    r.pages.resize(50);
    qsizetype bytes = 0;
    for (auto _ : state)
        bytes = preparedToBytes(r).size();
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_SavePrepared50Pages)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
