// The estimate document on real data: a work folder made as the database tool makes the demo one
// (embedded Firebird, its demo catalogue and document templates), plus an estimate of 200 lines
// of the demo catalogue's sub-sections, calculated once. The document is prepared as the print
// command prepares it: the whole report-function library, the report variables of the settings,
// the data module's datasets, the document formats pinned. Measures preparing it, its PDF, the
// preview from the command to the first page painted, and the memory that 50 prepared pages hold.

#include "Admin.h"
#include "EstimateBuilder.h"
#include "QuietHost.h"

#include "calc/TCostCalc.h"
#include "data/module/TDM4.h"
#include "platform/db/Database.h"
#include "platform/report/Engine.h"
#include "platform/report/Render.h"
#include "platform/report/Template.h"
#include "platform/report/preview/PreviewWindow.h"
#include "platform/script/Value.h"
#include "platform/sys/FormatSettings.h"
#include "printing/ReportData.h"
#include "printing/ReportVariables.h"
#include "printing/frxQirLib.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "GuiMain.h"

#include <malloc.h>

#include <memory>
#include <stdexcept>

namespace {

// The estimate the benchmarks print: after the demo estimates' keys.
constexpr int kCost = 10;

// The firm's settings: VAT applies, so that the document prints its VAT lines too.
settings::Settings firmSettings() {
    settings::Settings s;
    s.firm = QStringLiteral("ТОВ «Земельний кадастр»");
    s.boss = QStringLiteral("Петренко І. В.");
    s.bossPos = QStringLiteral("Директор");
    s.worker = QStringLiteral("Коваль О. М.");
    s.workerPos = QStringLiteral("Інженер-землевпорядник");
    s.city = QStringLiteral("Київ");
    s.nds = true;
    s.ndsPercent = QStringLiteral("20");
    return s;
}

// A demo work folder with the estimate of that many lines, calculated, current in the data module
// and open as the program has it. The process's current folder is the work folder while it lives.
class WorkFolder {
public:
    explicit WorkFolder(int lines)
        : lines_(lines), dir_(QDir::tempPath() + QStringLiteral("/norel-docbench-XXXXXX")),
          previous_(QDir::currentPath()) {
        if (!dir_.isValid()) throw std::runtime_error("no temporary folder");
        admin::createDemo(dir_.path());
        {
            db::Database estimates;
            estimates.attach(dir_.filePath(QStringLiteral("norel.fdb")));
            db::Transaction e(estimates);
            benchdb::EstimateShape shape;
            shape.costId = kCost;
            shape.costSrvId = kCost;
            shape.firstLineId = 1001;
            shape.lines = lines;
            // The priced sub-sections of the demo land-survey collection.
            shape.sections = {4, 5, 8, 9};
            shape.costNumber = QStringLiteral("10/2026");
            shape.customer = QStringLiteral("ТОВ «Агрофірма Колос»");
            shape.collectionName = QStringLiteral(
                "Збірник цін на топографо-геодезичні та землевпорядні роботи (демонстраційний)");
            shape.lineName = QStringLiteral(
                "Топографічне знімання земельної ділянки в масштабі 1:500 на забудованій "
                "території з винесенням меж земельної ділянки в натуру (на місцевість)");
            benchdb::makeEstimate(e, shape);
            e.commit();
        }
        QDir::setCurrent(dir_.path());
        dm_ = std::make_unique<TDM4>();
        DM4 = dm_.get();
        dm_->DataModuleCreate(host_);
        if (!dm_->TbCost.locate(QStringLiteral("ID_Cost"), kCost))
            throw std::runtime_error("the estimate is not in the list");
        calc::TCostCalc calc(*dm_, [this] { return settings_; });
        calc.nCalcClick();
        dm_->ftrNorel.commitRetaining();
        if (dm_->TbCost.fieldByName(QStringLiteral("Sum_Full")).asFloat() <= 0)
            throw std::runtime_error("the estimate was not priced");
        if (!dm_->TbCostField.isActive()) dm_->TbCostField.open();
        paths_.startPath = dir_.path();
        paths_.reportPath = dir_.path();
    }
    ~WorkFolder() {
        DM4 = nullptr;
        dm_.reset();
        QDir::setCurrent(previous_);
    }

    int lines() const { return lines_; }
    QString templateFile() const {
        return paths_.reportPath + QLatin1Char('/') + printing::kEstimateTemplate;
    }

    // As the print command prepares a template.
    report::PreparedReport prepare(const report::Template& tmpl) {
        const sys::PinnedFormatSettings documentFormats{sys::FormatSettings{}};
        script::Engine engine;
        TfrxQirLib lib(engine);
        report::Variables variables;
        for (const auto& [name, value] :
             printing::reportVariables(settings_, paths_, printing::estimateFlags(dm_->TbCost)))
            variables.set(name, script::Value::fromVariant(value));
        QStringList messages;
        printing::EstimateReportData data(*dm_);
        report::PreparedReport pages = report::prepare(tmpl, data, engine, variables, &messages);
        if (!messages.isEmpty()) throw std::runtime_error(messages.join('\n').toStdString());
        return pages;
    }

private:
    int lines_;
    QTemporaryDir dir_;
    QString previous_;
    QuietHost host_;
    settings::Settings settings_ = firmSettings();
    settings::StartPaths paths_;
    std::unique_ptr<TDM4> dm_;
};

// One work folder at a time (the data module is the program's only one); made again when a
// benchmark needs another length of estimate.
WorkFolder& folder(int lines) {
    static std::unique_ptr<WorkFolder> current;
    if (!current || current->lines() != lines) {
        current.reset();
        current = std::make_unique<WorkFolder>(lines);
    }
    return *current;
}

template <class F> bool guarded(benchmark::State& state, F&& f) {
    try {
        f();
        return true;
    } catch (const std::exception& e) { // the database's, the template's and the report's
        state.SkipWithError(e.what());
    }
    return false;
}

void BM_PrepareEstimateDocument(benchmark::State& state) {
    guarded(state, [&] {
        WorkFolder& f = folder(int(state.range(0)));
        const report::Template tmpl = report::Template::load(f.templateFile());
        size_t pages = 0;
        for (auto _ : state) {
            const report::PreparedReport r = f.prepare(tmpl);
            pages = r.pages.size();
            benchmark::DoNotOptimize(r.pages.data());
        }
        state.counters["pages"] = double(pages);
        state.counters["lines"] = double(f.lines());
    });
}
BENCHMARK(BM_PrepareEstimateDocument)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_ExportEstimateDocumentToPdf(benchmark::State& state) {
    guarded(state, [&] {
        WorkFolder& f = folder(int(state.range(0)));
        const report::PreparedReport r = f.prepare(report::Template::load(f.templateFile()));
        QTemporaryDir out;
        const QString file = out.filePath(QStringLiteral("Смета.pdf"));
        for (auto _ : state) {
            QString error;
            if (!report::exportPdf(r, file, &error)) {
                state.SkipWithError(error.toStdString().c_str());
                break;
            }
        }
        state.counters["pages"] = double(r.pages.size());
        state.counters["bytes"] = double(QFileInfo(file).size());
    });
}
BENCHMARK(BM_ExportEstimateDocumentToPdf)->Arg(200)->Unit(benchmark::kMillisecond);

// From the print command to the first page painted: the template read, the document prepared,
// the preview window made, shown and drawn.
void BM_PreviewFirstPageOfEstimateDocument(benchmark::State& state) {
    guarded(state, [&] {
        WorkFolder& f = folder(int(state.range(0)));
        for (auto _ : state) {
            report::PreviewWindow preview(f.prepare(report::Template::load(f.templateFile())));
            preview.resize(1280, 800);
            preview.show();
            const QPixmap shown = preview.grab();
            benchmark::DoNotOptimize(shown.cacheKey());
            preview.hide();
        }
    });
}
BENCHMARK(BM_PreviewFirstPageOfEstimateDocument)->Arg(200)->Unit(benchmark::kMillisecond);

// The heap in use: the arena's chunks and the blocks too large for it, which malloc maps apart.
size_t heapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// The heap in use that the prepared pages hold, once preparing is over (the engine and the
// report datasets gone). A first preparing runs before, so that what the datasets and the font
// database keep for good is not counted. The argument is the number of lines: enough for 50
// pages at least.
void BM_PreparedEstimateDocumentInMemory(benchmark::State& state) {
    guarded(state, [&] {
        WorkFolder& f = folder(int(state.range(0)));
        const report::Template tmpl = report::Template::load(f.templateFile());
        f.prepare(tmpl);
        double megabytes = 0, perPage = 0;
        size_t pages = 0;
        for (auto _ : state) {
            const size_t before = heapInUse();
            const report::PreparedReport r = f.prepare(tmpl);
            const size_t after = heapInUse();
            pages = r.pages.size();
            megabytes = double(after - before) / (1024.0 * 1024.0);
            perPage = megabytes / double(pages);
        }
        if (pages < 50) state.SkipWithError("fewer than 50 pages: lengthen the estimate");
        state.counters["pages"] = double(pages);
        state.counters["MB"] = megabytes;
        state.counters["MB_for_50_pages"] = perPage * 50;
    });
}
BENCHMARK(BM_PreparedEstimateDocumentInMemory)->Arg(600)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return guiBenchmarkMain<QApplication>(argc, argv);
}
