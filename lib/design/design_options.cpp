/*
 * Reads the design and feed options from a command line into DesignOptions, throwing UsageError
 * for combinations it cannot take. setUpDesign then turns the options into a DesignSetup at one
 * frequency. It either reads a shaped pair's profiles or builds a reflector with its first-order
 * design, reads any feed file, and optionally fits the feed's phase centre; anything that makes no
 * analysable design throws DesignRefusal. problemOf, feedWords and designLine read the finished
 * setup, so readDesignOptions and readUnitOptions must run before setUpDesign, and setUpDesign
 * before them.
 */
#include "design/design_options.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <variant>

#include "design/shaped_pair.h"
#include "illumination/feed_file.h"
#include "illumination/feed_formats.h"
#include "numeric/decimal.h"
#include "pattern/directivity.h"
#include "support/escape.h"
#include "support/format.h"

namespace biflect::design {
using namespace biflect::support;

// With --profiles, the five design numbers and --angle-step are refused rather than silently
// ignored, because the file's tables replace them.
void readDesignOptions(const CommandLine& line, DesignOptions& o) {
    if (line.given("--profiles")) {
        o.profiles = line.text("--profiles");
        if (o.profiles.empty()) throw UsageError("--profiles: the file name is empty");
        for (const char* name : designRequired)
            if (line.given(name))
                throw UsageError(std::string(name) +
                                 ": not taken with --profiles, whose tables are the design");
        if (line.given("--angle-step"))
            throw UsageError(
                "--angle-step: not taken with --profiles, which has no first-order table");
    } else {
        // Every required name is checked before any is read. The diameter is read first because
        // the bounds of both positions depend on it.
        for (const char* name : designRequired)
            if (!line.given(name)) throw UsageError(std::string(name) + " is missing");
        o.diameter = line.number("--diameter", diameterBounds());
        o.rimAngle = line.number("--rim-angle", rimAngleBounds());
        o.k = line.number("--k", shapeFactorBounds());
        o.subCentre = line.number("--sub-centre", positionBounds(o.diameter));
        o.feedPosition = line.number("--feed-position", positionBounds(o.diameter));
    }
    readFeedModel(line, o.beamwidth, o.level, o.gaussian, o.feedPattern);
    const bool pattern = !o.feedPattern.empty();
    // The word "fit" is tested before parsing, since line.number would reject it. Any other value
    // must be a number.
    if (line.given("--phase-centre") && line.text("--phase-centre") == "fit") {
        if (!pattern)
            throw UsageError("--phase-centre fit needs --feed-pattern: only a file gives phases");
        o.fitPhaseCentre = true;
    } else if (line.given("--phase-centre")) {
        o.phaseCentre = line.number("--phase-centre");
    }
    if (line.given("--feed-frequency")) {
        if (!pattern) throw UsageError("--feed-frequency needs --feed-pattern");
        o.feedFrequency = line.number("--feed-frequency", frequencyBounds());
    }
    o.physicsConvention = readTimeConvention(line, pattern);
}

bool readTimeConvention(const CommandLine& line, bool feedPattern) {
    if (!line.given("--feed-time-convention")) return false;
    if (!feedPattern) throw UsageError("--feed-time-convention needs --feed-pattern");
    // choice returns the index of the matching word, so index 1, physics, gives true.
    return line.choice("--feed-time-convention", {engineeringConvention, physicsConvention}) == 1;
}

void readFeedModel(const CommandLine& line, float& beamwidth, float& level,
                   std::optional<GaussianFeed>& gaussian, std::string& feedPattern) {
    // feedOption picks one of the three models; only that model's outputs are written.
    switch (feedOption(line)) {
        case FeedOption::CosQ:
            beamwidth = line.number("--beamwidth", beamwidthBounds());
            level = line.level("--level", levelBounds());
            break;
        case FeedOption::Gaussian: {
            const TaperAt taper = gaussianTaper(line);
            gaussian = GaussianFeed{taper.taperDb, taper.angleDeg};
            break;
        }
        case FeedOption::Pattern:
            feedPattern = line.text("--feed-pattern");
            if (feedPattern.empty()) throw UsageError("--feed-pattern: the file name is empty");
            break;
    }
}

void readUnitOptions(const CommandLine& line, DesignOptions& o, const std::string& needing) {
    if (!line.given("--unit")) throw UsageError(needing + " needs --unit, the unit of the lengths");
    o.unit = line.choice("--unit", lengthUnits, &LengthUnit::name).code;
    if (line.given("--angle-step")) o.angleStep = line.number("--angle-step", angleStepBounds());
}

namespace {

// The feed the options name; a pattern file, in any format read, is read here.
FeedModel feedOf(const DesignOptions& o, double& frequency) {
    // The Gaussian model wins, then cos^Q when no file is named. `frequency` is set only when a
    // file is read.
    if (o.gaussian) return *o.gaussian;
    if (o.feedPattern.empty()) return CosQFeed{o.beamwidth, o.level};
    const FeedFileResult read = readFeedFile(
        o.feedPattern, FeedReading{o.feedFrequency, "--feed-frequency", o.physicsConvention});
    // feedFile = true so the message is shown alone, without the usage.
    if (!read.ok()) throw DesignRefusal{feedFileMessage(escaped(o.feedPattern), read), true};
    frequency = read.frequencyGhz;
    return TabulatedFeed{read.table, escaped(o.feedPattern)};
}

// The feed's phase centre fitted over the subreflector's angle `edge` (radians) and its
// phases moved there, with the paragraph that says so.
void fitTheFeedsPhaseCentre(const DesignOptions& o, DesignSetup& s, double edge,
                            double firstFrequency, std::size_t frequencies) {
    // The feed's own frequency comes first. Without one, a single run frequency is used; two
    // --frequency values with no file frequency are refused.
    double frequency = s.feedFrequency;
    if (frequency == 0 && frequencies == 1) frequency = firstFrequency;
    if (frequency == 0)
        throw DesignRefusal{
            "--phase-centre fit: the pattern's file gives no frequency and --frequency "
            "gives several; --feed-frequency gives the pattern's"};
    const FittedPhaseCentre fitted = fittedPhaseCentre(s.feed, edge, frequency, o.unit);
    s.phaseCentre = float(fitted.distance);
    // The fitted offset, in wavelengths, moves the feed's phases. The feed is replaced, so later
    // users see the moved phases.
    s.feed = phasesAbout(s.feed, fitted.fit.both);
    s.phaseCentreText = fitted.text;
}

FirstOrderInput firstOrderInput(const DesignOptions& o, const DesignSetup& s, double frequency) {
    FirstOrderInput input{s.reflector,
                          o.subCentre,
                          o.feedPosition,
                          o.beamwidth,
                          o.level,
                          o.angleStep,
                          wavelength(float(frequency), o.unit)};
    // A cos^Q feed is left out, so the first-order design works from beamwidth and level alone.
    if (!isCosQ(s.feed)) input.feed = s.feed;
    return input;
}

// The shaped pair of --profiles, read here; its unit, when it names one, must be --unit's.
DesignSetup setUpProfiles(const DesignOptions& o, double frequency, std::size_t frequencies) {
    DesignSetup s;
    s.feed = feedOf(o, s.feedFrequency);
    std::string error;
    s.profiles = shaping::readProfilesCsv(o.profiles, error);
    const std::string name = escaped(o.profiles);
    if (!error.empty()) {
        // An error that starts with a digit carries a line number and is joined as "name:12: ...".
        // Any other error is joined as "name: ...".
        const bool line = error.front() >= '0' && error.front() <= '9';
        throw DesignRefusal{name + (line ? ":" : ": ") + error, true};
    }
    const std::string unit(lengthUnit(o.unit).name);
    // The unit is checked only when the file names one.
    if (!s.profiles.unit.empty() && s.profiles.unit != unit)
        throw DesignRefusal{"--unit: " + unit + ", but the lengths of " + name + " are in " +
                            s.profiles.unit};
    const double edge = s.profiles.rows.back().angle * piDouble / 180;
    if (feedReach(s.feed) < edge) {
        // Four significant digits are enough for the two printed angles to differ, so the table's
        // end never shows equal to the edge.
        const auto [end, at] =
            decimalsApart(feedReach(s.feed) * 180 / piDouble, edge * 180 / piDouble, 4);
        throw DesignRefusal{std::get<TabulatedFeed>(s.feed).source + ": the table ends at " + end +
                                " degrees, short of the subreflector's edge at " + at + " degrees",
                            true};
    }
    s.phaseCentre = o.phaseCentre;
    // The fit runs before the range check, so a fitted centre is checked as well.
    if (o.fitPhaseCentre) fitTheFeedsPhaseCentre(o, s, edge, frequency, frequencies);
    // the phase centre between the main reflector's lowest point and the subreflector's vertex
    const double low = s.profiles.rows.front().mainZ, high = s.profiles.rows.front().subZ;
    // Zero means no offset and is exempt. Any other value must lie strictly between the first
    // row's mainZ and subZ.
    if (s.phaseCentre != 0 && !(s.phaseCentre > low && s.phaseCentre < high))
        throw DesignRefusal{"--phase-centre: " + freeForm(s.phaseCentre) +
                            " is not between the main reflector and the subreflector's vertex: "
                            "give one from " +
                            formatted("%.6f", low) + " to " + formatted("%.6f", high) +
                            ", neither included"};
    s.pair = std::make_shared<const diffraction::PairTable>(pairTableOf(s.profiles));
    // Only a cos^Q feed has an exponent; other feeds are given 0.
    s.feedExponent = isCosQ(s.feed) ? feedExponent(o.beamwidth, o.level) : 0;
    return s;
}

}  // namespace

FittedPhaseCentre fittedPhaseCentre(const FeedModel& feed, double edge, double frequency,
                                    int unit) {
    FittedPhaseCentre out;
    // The fit is in wavelengths, and the distance is that times the wavelength in the chosen unit.
    // For example, 0.5 wavelengths with a 3 cm wavelength gives 1.5 cm.
    out.fit = fitPhaseCentre(feed, edge);
    const double wavelength = wavelengthInDouble(frequency, unit);
    const std::string name(lengthUnit(unit).name);
    auto shown = [&](double wavelengths) {
        return formatted("%.4f", wavelengths * wavelength) + " " + name + " (" +
               formatted("%.3f", wavelengths) + " wavelengths)";
    };
    out.distance = out.fit.both * wavelength;
    out.text = "Phase centre fitted to the feed's phases over the subreflector's " +
               formatted("%.2f", edge * 180 / piDouble) + " deg at " +
               formatted("%g GHz", frequency) + ", toward the subreflector: E-plane " +
               shown(out.fit.ePlane) + ", H-plane " + shown(out.fit.hPlane) + ", both " +
               shown(out.fit.both) + "; used\n";
    return out;
}

double explorationFitEdge(const std::vector<DesignPoint>& grid,
                          const std::optional<DesignPoint>& refinedBest) {
    // With no refined best and no representable grid point, widest stays 0, and so does the edge
    // returned.
    double widest = 0;
    if (refinedBest) {
        widest = double(refinedBest->subtendedAngle);
    } else {
        for (const DesignPoint& point : grid)
            if (representable(point.verdict))
                widest = std::max(widest, double(point.subtendedAngle));
    }
    // Half the subtended angle, in radians. A subtended 60 degrees gives 30 degrees, about 0.5236
    // rad.
    return 0.5 * widest * piDouble / 180;
}

FittedPhaseCentre fitExplorationPhaseCentre(Problem& problem, double edge) {
    const FeedModel& feed = *problem.feed;
    const auto* table = std::get_if<TabulatedFeed>(&feed);
    // The table's frequency is used when it is positive, else the problem's, else 0. The unit
    // defaults to code 1.
    const double frequency = table && table->table->frequencyGhz > 0
                                 ? table->table->frequencyGhz
                                 : double(problem.frequency.value_or(0));
    FittedPhaseCentre fitted = fittedPhaseCentre(feed, edge, frequency, problem.unit.value_or(1));
    problem.feed = phasesAbout(feed, fitted.fit.both);
    problem.phaseCentre = float(fitted.distance);
    return fitted;
}

FirstOrderDesign firstOrderAt(const DesignOptions& o, const DesignSetup& s, double frequency) {
    // The FeedTable is allocated for this call alone and freed on return.
    auto table = std::make_unique<FeedTable>();
    return designFirstOrder(firstOrderInput(o, s, frequency), *table);
}

DesignSetup setUpDesign(const DesignOptions& o, double frequency, std::size_t frequencies) {
    // A shaped pair takes its own path and has no first-order design.
    if (!o.profiles.empty()) return setUpProfiles(o, frequency, frequencies);
    DesignSetup s;
    s.reflector = makeReflector(o.diameter, o.rimAngle, o.k);
    s.feed = feedOf(o, s.feedFrequency);
    // The input is kept for analysisRefusal below.
    const FirstOrderInput input = firstOrderInput(o, s, frequency);
    s.first = firstOrderAt(o, s, frequency);
    // The table-end refusal applies only to a tabulated feed whose first-order verdict is
    // representable but whose table does not reach the edge.
    if (const auto* tabulated = std::get_if<TabulatedFeed>(&s.feed);
        tabulated && !s.first.feedReachesEdge && representable(s.first.verdict)) {
        const FeedPatternTable& t = *tabulated->table;
        // the digits that show the table's end short of the edge, never "32.2042, short of
        // 32.2"
        const auto [end, edge] =
            decimalsApart(t.angle[t.rows - 1] * 180 / piDouble,
                          std::fabs(double(s.first.design.edgeAngle)) * 180 / piDouble, 4);
        throw DesignRefusal{
            tabulated->source + ":" + std::to_string(t.lastLine) + ": the table ends at " + end +
                " degrees, short of the subreflector's edge at " + edge + " degrees",
            true};
    }
    const std::string refusal = analysisRefusal(input, s.first, "--angle-step");
    if (!refusal.empty()) throw DesignRefusal{refusal};
    s.phaseCentre = o.phaseCentre;
    // The phase centre is fitted over the magnitude of the first-order design's edge angle.
    if (o.fitPhaseCentre)
        fitTheFeedsPhaseCentre(o, s, std::fabs(double(s.first.design.edgeAngle)), frequency,
                               frequencies);
    // The range check runs after any fit, so a fitted centre must also fall inside it.
    const std::string phaseCentre =
        phaseCentreRefusal("--phase-centre", s.phaseCentre,
                           phaseCentreRange(s.reflector, o.subCentre, o.feedPosition));
    if (!phaseCentre.empty()) throw DesignRefusal{phaseCentre};
    return s;
}

diffraction::Problem problemOf(const DesignOptions&, const DesignSetup& s) {
    diffraction::Problem problem;
    problem.reflector = s.reflector;
    problem.design = s.first.design;
    problem.feedExponent = s.first.feedExponent;
    // A shaped pair's setup carries its own feed exponent, which replaces the first-order one.
    if (s.pair) {
        problem.pair = s.pair;
        problem.feedExponent = s.feedExponent;
    }
    // A cos^Q feed is passed through feedExponent alone, not as a model.
    if (!isCosQ(s.feed)) problem.feed = s.feed;
    problem.phaseCentre = s.phaseCentre;
    return problem;
}

std::string feedWords(const DesignOptions& o, const DesignSetup& s, std::string words) {
    if (words.empty()) words = feedName(s.feed);
    // The phase centre is added only when it is nonzero, that is, away from the feed position.
    if (s.phaseCentre != 0)
        words += ", phase centre " + freeForm(s.phaseCentre) + " " +
                 std::string(lengthUnit(o.unit).name) + " toward the subreflector";
    return words;
}

std::string designLine(const DesignOptions& o, const DesignSetup& s) {
    const std::string unit(lengthUnit(o.unit).name);
    std::ostringstream line;
    if (s.pair) {
        const shaping::ProfileTable& t = s.profiles;
        line << "shaped " << shaping::formName(t.form) << " pair of " << escaped(o.profiles)
             << ": main reflector " << formatted("%.6g", t.diameter) << " " << unit
             << " across, subreflector " << formatted("%.6g", t.subDiameter) << " " << unit
             << " across, path constant " << formatted("%.6f", t.pathConstant) << "; feed ";
        std::ostringstream cosQ;
        // Only a cos^Q feed is described here. For any other feed the words stay empty, so
        // feedWords falls back to the model's name.
        if (isCosQ(s.feed))
            cosQ << o.beamwidth << " deg at " << o.level << " dB (Q "
                 << formatted("%.2f", s.feedExponent) << ")";
        line << feedWords(o, s, cosQ.str());
        return line.str();
    }
    // The reflector's five numbers are printed as given, and only the subreflector's diameter is
    // formatted.
    line << "main reflector " << o.diameter << " " << unit << " across, rim angle " << o.rimAngle
         << " deg, k " << o.k << "; subreflector centre " << o.subCentre << ", feed "
         << o.feedPosition << ", subreflector " << formatted("%.4f", double(s.first.subDiameter))
         << " " << unit << " across; feed ";
    std::ostringstream cosQ;
    if (isCosQ(s.feed))
        cosQ << o.beamwidth << " deg at " << o.level << " dB (Q "
             << formatted("%.2f", s.first.feedExponent) << ")";
    line << feedWords(o, s, cosQ.str());
    return line.str();
}

}  // namespace biflect::design
