#pragma once
// The catalogue's sections and their details read once for each section while a pass runs; the
// lines' parameter rows read once for each line while a command runs (the command writes them
// only through their own dataset, which forgets what it kept when it does).

#include "TCostCalc.h"

#include "data/module/TDM4.h"

#include <vector>

namespace calc {

class TCostCalc::CatalogueCache {
public:
    explicit CatalogueCache(TDM4& dm)
        : CatalogueCache({&dm.TbServiceLnk, &dm.TbSrvCat, &dm.TbSrvParam, &dm.TbSrvTable,
                          &dm.TbSrvNote, &dm.TlSrvNote, &dm.TsSrvCat, &dm.TsSrvParam,
                          &dm.TsSrvTable, &dm.TsSrvNote, &dm.TiSrvNote}) {}
    explicit CatalogueCache(std::vector<db::DataSet*> sets) : sets_(std::move(sets)) {
        for (db::DataSet*& ds : sets_)
            if (ds->rowCache())
                ds = nullptr; // an outer one keeps it
            else
                ds->setRowCache(true);
    }
    ~CatalogueCache() {
        for (db::DataSet* ds : sets_)
            if (ds) ds->setRowCache(false);
    }
    CatalogueCache(const CatalogueCache&) = delete;
    CatalogueCache& operator=(const CatalogueCache&) = delete;

private:
    std::vector<db::DataSet*> sets_;
};


} // namespace calc
