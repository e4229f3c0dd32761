/*
 * Writes the subreflector and main reflector profiles as two text files, then puts the feed
 * location in the report. Each file holds a header record of the reflector's figures, a record of
 * the row count and flags, and one record per table row. profileExportStage asks whether to write
 * them and reads both names. It opens each file through Dialogue, so neither file can be the
 * answer file or the report.
 */
#include "export/profile.h"

#include <cmath>
#include <fstream>

#include "driver/dialogue.h"
#include "driver/format.h"

namespace biflect {

void writeProfile(std::ostream& out, Surface surface, const GeneralizedReflector& reflector,
                  const DualDesign& design, const FeedTable& table) {
    const bool sub = surface == Surface::Subreflector;
    const double rho0 = reflector.originToVertex;
    // n and f are the subreflector centre and the feed position as fractions of originToVertex,
    // divided in double and rounded to float once.
    const float n = float(double(design.subCentre) / rho0);
    const float f = float(double(design.feedPosition) / rho0);
    record(out, {sub ? " Gen. Subr Dia:" : " Gen. Main Dia:", F(8, 3, reflector.diameter),
                 " THMAX:", F(7, 2, reflector.thetaMax), " k:", F(6, 3, reflector.k),
                 " n:", F(6, 3, n), " f:", F(6, 3, f)});
    // The third number is 1 in the subreflector file and 0 in the main file.
    record(out, {I(4, table.rowCount), I(4, 1), I(4, sub ? 1 : 0)});
    for (int j = 0; j < table.rowCount; ++j) {
        if (sub) {
            // Subreflector radii are written as magnitudes; main rows use the aperture radius.
            record(out, {E(18, 10, std::fabs(table.subrefRadius[j])), E(18, 10, table.subrefZ[j])});
        } else {
            record(out, {E(18, 10, table.apertureRadius[j]), E(18, 10, table.mainZ[j])});
        }
    }
}

namespace {

void writeProfileFile(Dialogue& io, const std::string& name, Surface surface,
                      const GeneralizedReflector& reflector, const DualDesign& design,
                      const FeedTable& table) {
    std::ofstream file = io.createOutputFile(name);
    writeProfile(file, surface, reflector, design, table);
    // close flushes the file, so a write that fails only at that point is still caught by the
    // check below.
    file.close();
    if (!file) io.fatal("cannot write " + quoteReply(name));
}

}  // namespace

void profileExportStage(Dialogue& io, const GeneralizedReflector& reflector,
                        const DualDesign& design, const FeedTable& table) {
    io.prompt({" Output TICRA files? "});
    if (!io.yes()) return;
    io.prompt({" Enter subreflector TICRA output file "});
    const std::string subName = fileNameOf(io.readFileName(Echo::Rule));
    writeProfileFile(io, subName, Surface::Subreflector, reflector, design, table);
    io.prompt({" Enter main reflector TICRA output file "});
    // Unlike the subreflector's name, this name is never echoed from the answer file.
    const std::string mainName = fileNameOf(io.readFileName(Echo::Never));
    writeProfileFile(io, mainName, Surface::Main, reflector, design, table);
    // originToVertex less feedPosition is subtracted in double, rounded to float and written to
    // the report only.
    const float feedZ = float(double(reflector.originToVertex) - double(design.feedPosition));
    io.put(To::Report, {" Location of Feed in TIRA analysis: ", F(9, 4, feedZ)});
}

}  // namespace biflect
