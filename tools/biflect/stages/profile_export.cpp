/*
 * Writes the subreflector and main-reflector profile files, then reports the feed location. Each
 * file holds a text header, a count line and one radial-axial pair per profile point, all taken
 * from the run's reflector, design and table.
 */
#include <string>

#include "biflect/stages/stages.h"
#include "export/profile.h"
#include "support/format.h"

namespace biflect {
using namespace biflect::support;
namespace {

void writeProfileFile(Run& run, const std::string& name, Surface surface) {
    Dialogue& io = run.io;
    OutputFile file = io.createOutputFile(name);
    const ProfileHeader h = profileHeader(surface, run.reflector, run.design, run.table);
    io.record(file, {surface == Surface::Subreflector ? " Gen. Subr Dia:" : " Gen. Main Dia:",
                     F(8, 3, h.diameter), " THMAX:", F(7, 2, h.thetaMax), " k:", F(6, 3, h.k),
                     " n:", F(6, 3, h.n), " f:", F(6, 3, h.f)});
    // The point count written here also bounds the loop below, so the file announces exactly the
    // rows it contains.
    io.record(file, {I(4, h.pointCount), I(4, 1), I(4, h.code)});
    for (int j = 0; j < h.pointCount; ++j) {
        const ProfilePoint p = profilePoint(surface, run.table, j);
        io.record(file, {E(18, 10, p.radial), E(18, 10, p.axial)});
    }
    io.close(file);
}

}  // namespace

void profileExportStage(Run& run) {
    Dialogue& io = run.io;
    io.prompt({" Output TICRA files? "});
    if (!io.yes()) return;
    io.prompt({" Enter subreflector TICRA output file "});
    // The subreflector file is written first, and the two file names are read with different echo
    // modes.
    const std::string subName = fileNameOf(io.readFileName(Echo::Rule));
    writeProfileFile(run, subName, Surface::Subreflector);
    io.prompt({" Enter main reflector TICRA output file "});
    const std::string mainName = fileNameOf(io.readFileName(Echo::Never));
    writeProfileFile(run, mainName, Surface::Main);
    io.put(To::Report, {" Location of Feed in TIRA analysis: ",
                        F(9, 4, feedLocation(run.reflector, run.design))});
}

}  // namespace biflect
