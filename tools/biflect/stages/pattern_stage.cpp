/*
 * Runs the pattern dialogue. While the user answers yes, it turns a frequency and a length unit
 * into a wavelength and a directivity, then prints and stores one far-field pattern per pass. The
 * pattern is evaluated from an aperture integral built on the run's grid and feed voltage.
 */
#include "biflect/refusal.h"
#include "biflect/stages/stages.h"
#include "pattern/directivity.h"
#include "support/format.h"

namespace biflect {
using namespace biflect::support;
namespace {

// Keeps asking until the code is valid, so callers can index lengthUnits with unit - 1.
int readLengthUnit(Dialogue& io) {
    for (;;) {
        io.prompt({" Enter length units: 1 in., 2 ft., 3 cm, 4 m "});
        int unit = 0;
        io.read(unit);
        if (isLengthUnit(unit)) return unit;
        refuseReply(io, "Length unit", "the codes are 1 in., 2 ft., 3 cm, 4 m");
    }
}

void farFieldPattern(Run& run, float wavelengthValue, float directivityValue) {
    Dialogue& io = run.io;
    io.prompt({" Enter angle  start,stop,step "});
    float start = 0, stop = 0, step = 0;
    io.read(start, stop, step);
    const RowCount count = sweepRows(start, stop, step);
    io.prompt({" Normalized pattern? "});
    const bool normalized = io.yes();
    const ApertureVoltage& voltage = run.feed.apertureVoltage;
    const ApertureIntegral aperture = prepareIntegral(run.grid, voltage);
    if (!normalized)
        io.put(To::Both, {slash, " Without Diffraction Loss from Finite Subreflector"});
    io.put(To::Both, {slash, " Pattern Angle  Amplitude dB"});
    // The headings are already written at this point. A zero step, an unrepresentable count or a
    // count above patternCapacity ends with a refusal and leaves the tables untouched.
    if (step == 0 || !count.representable || count.rows > patternCapacity) {
        refuseTable(io, "Pattern", rowsRefusal(count, 0, patternCapacity));
        return;
    }
    PatternTables& pattern = run.pattern;
    // A negative row count is clamped to an empty table.
    pattern.angleCount = count.rows > 0 ? count.rows : 0;
    for (int j = 0; j < pattern.angleCount; ++j) {
        // Each angle is computed from its index rather than by adding step repeatedly, so rounding
        // does not accumulate. For example, start 0 and step 0.5 give 0, 0.5 and 1.0.
        const float angle = float(double(j) * double(step) + double(start));
        float level =
            patternLevel(aperture, voltage, run.reflector.diameter, wavelengthValue, angle);
        // When the pattern is not normalized, each level is shifted by the directivity in dB.
        if (!normalized) level = float(double(level) + double(directivityValue));
        pattern.angle[j] = angle;
        pattern.level[j] = level;
        io.put(To::Both, {F(12, 4, angle), F(13, 2, level)});
    }
}

}  // namespace

void patternStage(Run& run) {
    Dialogue& io = run.io;
    for (;;) {
        io.prompt({" Find pattern? "});
        if (!io.yes()) return;
        io.prompt({" Enter frequency (GHz) "});
        float frequency = 0;
        io.read(frequency);
        const int unit = readLengthUnit(io);
        const float lambda = wavelength(frequency, unit);
        const float gain = directivity(run.reflector.diameter, run.design.subRadius, lambda,
                                       run.feed.spilloverLoss, run.feed.taperLoss);
        io.put(To::Both,
               {slash, " Main diameter:       ", F(9, 3, run.reflector.diameter),
                lengthUnits[unit - 1].label, slash, " Frequency (GHz):     ", F(9, 4, frequency),
                slash, " Directivity:         ", F(9, 2, gain), " dB without diffraction loss"});
        farFieldPattern(run, lambda, gain);
    }
}

}  // namespace biflect
