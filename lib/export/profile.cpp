/*
 * Builds the values of the two profile files from a design and its feed table: one header per file
 * from the reflector's entered numbers, with ratios to originToVertex; one point per table row;
 * and the feed's axial coordinate in the same frame.
 */
#include "export/profile.h"

#include <cmath>

namespace biflect {

ProfileHeader profileHeader(Surface surface, const GeneralizedReflector& reflector,
                            const DualDesign& design, const FeedTable& table) {
    const double rho0 = reflector.originToVertex;
    return {reflector.diameter,
            reflector.thetaMax,
            reflector.k,
            float(double(design.subCentre) / rho0),
            float(double(design.feedPosition) / rho0),
            table.rowCount,
            surface == Surface::Subreflector ? 1 : 0};
}

ProfilePoint profilePoint(Surface surface, const FeedTable& table, int j) {
    if (surface == Surface::Subreflector)
        return {std::fabs(table.subrefRadius[j]), table.subrefZ[j]};
    return {table.apertureRadius[j], table.mainZ[j]};
}

float feedLocation(const GeneralizedReflector& reflector, const DualDesign& design) {
    return float(double(reflector.originToVertex) - double(design.feedPosition));
}

}  // namespace biflect
