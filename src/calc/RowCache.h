#pragma once
// Rows read once while it lives: the catalogue's sections and their details once for each section
// while a pass runs, the lines' parameter rows once for each line while a command runs (the
// command writes them only through their own dataset, which forgets what it kept when it does).

#include "TCostCalc.h"

#include "data/module/TDM4.h"

#include <vector>

namespace calc {

class TCostCalc::RowCache {
public:
    explicit RowCache(std::vector<db::DataSet*> sets) : sets_(std::move(sets)) {
        for (db::DataSet*& ds : sets_)
            if (ds->rowCache())
                ds = nullptr; // an outer one keeps it
            else
                ds->setRowCache(true);
    }
    // The catalogue's sections and their details: the calculation changes nothing there.
    static RowCache catalogue(TDM4& dm) {
        return RowCache({&dm.TbServiceLnk, &dm.TbSrvCat, &dm.TbSrvParam, &dm.TbSrvTable,
                         &dm.TbSrvNote, &dm.TlSrvNote, &dm.TsSrvCat, &dm.TsSrvParam,
                         &dm.TsSrvTable, &dm.TsSrvNote, &dm.TiSrvNote});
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
