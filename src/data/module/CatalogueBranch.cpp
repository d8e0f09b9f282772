#include "CatalogueBranch.h"

#include "TDM4.h"

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

#include <QSet>
#include <QStringList>

#include <functional>

namespace module {
namespace {

// The tables whose rows belong to one section by "ID_ServiceList".
struct SectionDetail {
    const char* table;
    int BranchCount::*count;
};
constexpr SectionDetail kSectionDetails[] = {
    {"ServiceCat", &BranchCount::categories},
    {"ServiceParam", &BranchCount::parameters},
    {"ServiceTbl", &BranchCount::tableRows},
    {"ServiceNote", &BranchCount::notes},
};

struct Sections {
    std::vector<int> keys; // the root section first, when the root is a section
    int firstLevel = 0;    // of them, those without a parent
};

// Every "ServiceList" row of the branch: those of the collection or the section itself, then all
// below them by their parent key, however deep. A row listed under a parent of another
// collection goes with its parent as well, or it would be lost to every list.
Sections branchSections(TDM4& dm, const BranchRoot& root) {
    struct Row {
        int key;
        int collection;
        bool hasParent;
    };
    std::vector<Row> rows;
    QMultiHash<int, int> children; // parent key -> row index
    db::Statement s(dm.ftrService, QStringLiteral("SELECT \"ID_ServiceList\", \"ID_Service\", "
                                                  "\"ID_ServiceLnk\" FROM \"ServiceList\""));
    s.execute();
    while (s.fetch()) {
        rows.push_back({s.value(0).toInt(), s.value(1).toInt(), !s.value(2).isNull()});
        if (rows.back().hasParent)
            children.insert(s.value(2).toInt(), static_cast<int>(rows.size()) - 1);
    }
    s.close();

    Sections result;
    QSet<int> taken;
    std::vector<int> pending;
    const auto take = [&](const Row& r) {
        if (taken.contains(r.key)) return;
        taken.insert(r.key);
        result.keys.push_back(r.key);
        if (!r.hasParent) ++result.firstLevel;
        pending.push_back(r.key);
    };
    for (const Row& r : rows)
        if (root.kind == BranchRoot::Kind::Collection ? r.collection == root.key
                                                      : r.key == root.key)
            take(r);
    while (!pending.empty()) {
        const int parent = pending.back();
        pending.pop_back();
        for (auto it = children.constFind(parent); it != children.cend() && it.key() == parent;
             ++it)
            take(rows[*it]);
    }
    return result;
}

// Runs `each` over the keys as comma-separated lists short enough for one IN (...). The keys are
// integers read from the database, never text from outside.
void inChunks(const std::vector<int>& keys, const std::function<void(const QString&)>& each) {
    constexpr size_t kChunk = 500;
    for (size_t from = 0; from < keys.size(); from += kChunk) {
        QStringList part;
        for (size_t i = from; i < std::min(keys.size(), from + kChunk); ++i)
            part << QString::number(keys[i]);
        each(part.join(QLatin1Char(',')));
    }
}

int countIn(db::Transaction& tr, const char* table, const char* column,
            const std::vector<int>& keys) {
    int total = 0;
    inChunks(keys, [&](const QString& list) {
        total +=
            db::selectValue(tr, QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE \"%2\" IN (%3)")
                                    .arg(QLatin1String(table), QLatin1String(column), list))
                .toInt();
    });
    return total;
}

// Estimate lines, each once however many conditions pick it, and the estimates they stand in.
struct EstimateLines {
    QSet<int> lines, estimates;

    void add(db::Transaction& tr, const QString& where, const QVariantMap& params = {}) {
        db::Statement s(tr, QStringLiteral("SELECT \"ID_CostLnk\", \"ID_Cost\" FROM \"CostLnk\" "
                                           "WHERE ") +
                                where);
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            s.setParam(it.key(), it.value());
        s.execute();
        while (s.fetch()) {
            lines.insert(s.value(0).toInt());
            if (!s.value(1).isNull()) estimates.insert(s.value(1).toInt());
        }
        s.close();
    }
};

// The catalogue datasets in master-before-detail order: a detail reads its rows after its
// master has found its row again.
std::vector<db::DataSet*> catalogueDataSets(TDM4& dm) {
    return {&dm.TbService,    &dm.TbSrvKof,     &dm.TsSrvKof,  &dm.TbServiceLst, &dm.TsServiceLst,
            &dm.TbServiceLnk, &dm.TbSrvCat,     &dm.TsSrvCat,  &dm.TbSrvParam,   &dm.TsSrvParam,
            &dm.TbSrvTable,   &dm.TsSrvTable,   &dm.TbSrvNote, &dm.TsSrvNote,    &dm.TlSrvNote,
            &dm.TiSrvNote,    &dm.TbServiceList};
}

} // namespace

std::optional<BranchRoot> branchRootOf(TDM4& dm, db::DataSet& rows) {
    if (!rows.isActive() || rows.isEmpty()) return std::nullopt;
    if (&rows == &dm.TbService)
        return BranchRoot{BranchRoot::Kind::Collection,
                          rows.fieldByName(QStringLiteral("ID_Service")).asInt()};
    if (&rows == &dm.TbServiceLst || &rows == &dm.TsServiceLst || &rows == &dm.TbServiceLnk)
        return BranchRoot{BranchRoot::Kind::Section,
                          rows.fieldByName(QStringLiteral("ID_ServiceList")).asInt()};
    return std::nullopt;
}

BranchCount countBranch(TDM4& dm, const BranchRoot& root) {
    BranchCount count;
    const Sections sections = branchSections(dm, root);
    const bool collection = root.kind == BranchRoot::Kind::Collection;
    if (collection) {
        count.sections = sections.firstLevel;
        count.subSections = static_cast<int>(sections.keys.size()) - sections.firstLevel;
        count.coefficients =
            db::selectValue(
                dm.ftrService,
                QStringLiteral("SELECT COUNT(*) FROM \"ServiceKof\" WHERE \"ID_Service\" = :Id"),
                {{QStringLiteral("Id"), root.key}})
                .toInt();
    } else {
        count.subSections = std::max(0, static_cast<int>(sections.keys.size()) - 1);
    }
    for (const SectionDetail& d : kSectionDetails)
        count.*d.count = countIn(dm.ftrService, d.table, "ID_ServiceList", sections.keys);

    // A line of the collection counts once, whichever of its sections it names.
    EstimateLines used;
    if (collection)
        used.add(dm.ftrNorel, QStringLiteral("\"ID_Service\" = :Id"),
                 {{QStringLiteral("Id"), root.key}});
    inChunks(sections.keys, [&](const QString& list) {
        used.add(dm.ftrNorel, QStringLiteral("\"ID_ServiceList\" IN (%1)").arg(list));
    });
    count.estimateLines = static_cast<int>(used.lines.size());
    count.estimates = static_cast<int>(used.estimates.size());
    return count;
}

void deleteBranch(TDM4& dm, const BranchRoot& root) {
    {
        db::Savepoint whole(dm.ftrService);
        // The branch as it is now, not as it was when the user was asked.
        const Sections sections = branchSections(dm, root);
        const auto deleteIn = [&](const char* table) {
            inChunks(sections.keys, [&](const QString& list) {
                db::executeSql(dm.ftrService,
                               QStringLiteral("DELETE FROM \"%1\" WHERE \"ID_ServiceList\" IN (%2)")
                                   .arg(QLatin1String(table), list));
            });
        };
        for (const SectionDetail& d : kSectionDetails)
            deleteIn(d.table);
        deleteIn("ServiceList");
        if (root.kind == BranchRoot::Kind::Collection) {
            const QVariantMap id{{QStringLiteral("Id"), root.key}};
            db::executeSql(dm.ftrService,
                           QStringLiteral("DELETE FROM \"ServiceKof\" WHERE \"ID_Service\" = :Id"),
                           id);
            db::executeSql(dm.ftrService,
                           QStringLiteral("DELETE FROM \"Service\" WHERE \"ID_Service\" = :Id"),
                           id);
        }
        whole.release();
    }
    for (db::DataSet* ds : catalogueDataSets(dm))
        // A row being edited elsewhere is not posted behind its editor's back.
        if (ds->isActive() && ds->state() == db::DataSetState::Browse) ds->fullRefresh();
}

} // namespace module
