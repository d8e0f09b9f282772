#pragma once
// Rows read once while it lives: the catalogue's sections and their details once for each section
// while a pass or a command runs; the estimate's working rows (collections, lines, parameter and
// value rows) once while a command runs, what the command writes through those datasets written
// into the rows they keep (nothing else writes them meanwhile: the estimate is locked).

#include "TCostCalc.h"

#include "data/module/TDM4.h"

#include <vector>

namespace calc {

class TCostCalc::RowCache {
public:
    using Writes = db::DataSet::CachedWrites;
    explicit RowCache(std::vector<db::DataSet*> sets, Writes writes = Writes::Forget)
        : sets_(std::move(sets)) {
        for (db::DataSet*& ds : sets_)
            if (ds->rowCache())
                ds = nullptr; // an outer one keeps it
            else
                ds->setRowCache(true, writes);
    }
    // The catalogue's sections and their details: the calculation changes nothing there.
    static RowCache catalogue(TDM4& dm) {
        return RowCache({&dm.TbServiceLnk, &dm.TbSrvCat, &dm.TbSrvParam, &dm.TbSrvTable,
                         &dm.TbSrvNote, &dm.TlSrvNote, &dm.TsSrvCat, &dm.TsSrvParam, &dm.TsSrvTable,
                         &dm.TsSrvNote, &dm.TiSrvNote});
    }
    // The estimate's working rows, for the length of a command. The parameter rows are read
    // again only by a second values pass: kept only when one is likely.
    static RowCache working(TDM4& dm, bool withParams) {
        std::vector<db::DataSet*> sets{&dm.TsCostSrv, &dm.TsCostLnk, &dm.TsCostValue};
        if (withParams) sets.push_back(&dm.TsCostParam);
        return RowCache(std::move(sets), Writes::Keep);
    }
    ~RowCache() {
        for (db::DataSet* ds : sets_)
            if (ds) ds->setRowCache(false);
    }
    RowCache(const RowCache&) = delete;
    RowCache& operator=(const RowCache&) = delete;

private:
    std::vector<db::DataSet*> sets_;
};

} // namespace calc
