// The estimate doesn't store its expertise and single tax: the documents work them out from the
// collections' sums. They must come to the kopeck the calculation put into the total, or the lines
// of a document no longer add up to it.

#include "platform/report/Template.h"
#include "platform/script/Engine.h"
#include "platform/script/Function.h"
#include "platform/sys/Rounding.h"

#include <QDir>

#include <gtest/gtest.h>

#include <map>

namespace {

// The calculation's arithmetic for the two lines (percents as typed, divided where applied).
double expertise(double total, double percent, double minimum) {
    const double e = sys::roundMoney(total * (percent / 100));
    return std::max(e, sys::roundMoney(minimum));
}
double singleTax(double total, double expertiseSum, double percent) {
    return sys::roundMoney((total + expertiseSum) * (percent / 100));
}

QString variable(const report::Template& t, const QString& name) {
    for (const report::TemplateVariable& v : t.variables)
        if (v.name == name) return v.expression;
    return {};
}

} // namespace

TEST(TaxLines, TheDocumentsComeToTheKopeckOfTheCalculation) {
    script::Engine engine;
    for (const char* file : {"Смета.fr3", "Смета2.fr3", "Акт здачи выполненных работ.fr3"}) {
        const report::Template t = report::Template::load(
            QDir(QStringLiteral(NOREL_TEMPLATES_DIR)).filePath(QString::fromUtf8(file)));
        const QString expertiseText = variable(t, QStringLiteral("ExpSum"));
        const QString singleTaxText = variable(t, QStringLiteral("EdpSum"));
        ASSERT_FALSE(expertiseText.isEmpty()) << file;
        ASSERT_FALSE(singleTaxText.isEmpty()) << file;
        int checked = 0;
        // Every kopeck over a stretch of amounts, at the usual rates; 20 000,50 at 3 % is a
        // half kopeck that binary arithmetic rounds down.
        for (const auto& [percent, minimum, singleRate] :
             {std::tuple{3.0, 20.555, 10.0}, std::tuple{2.5, 20.0, 5.0},
              std::tuple{3.0, 1000.0, 13.0}}) {
            for (qint64 kopecks = 2000000; kopecks < 2000000 + 3000; ++kopecks) {
                const double total = kopecks / 100.0;
                std::map<QString, script::Value> names{{QStringLiteral("RAZOM"), total},
                                                       {QStringLiteral("PEXP"), percent},
                                                       {QStringLiteral("MINEXP"), minimum},
                                                       {QStringLiteral("PEDP"), singleRate}};
                auto resolve = [&](const QString& n) -> std::optional<script::Value> {
                    const auto it = names.find(n.toUpper());
                    if (it == names.end()) return std::nullopt;
                    return it->second;
                };
                const double e = script::convertTo(engine.evaluate(expertiseText, resolve),
                                                   script::ParamType::Real)
                                     .real();
                names[QStringLiteral("EXPSUM")] = e;
                const double u = script::convertTo(engine.evaluate(singleTaxText, resolve),
                                                   script::ParamType::Real)
                                     .real();
                ASSERT_EQ(e, expertise(total, percent, minimum)) << file << " " << total;
                ASSERT_EQ(u, singleTax(total, e, singleRate)) << file << " " << total;
                ++checked;
            }
        }
        EXPECT_EQ(checked, 9000);
    }
}
