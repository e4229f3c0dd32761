/*
 * Runs biflect-noise. run checks everything that can fail early, before it takes the output
 * folder: the design, the svg device, the estimated cost and whether the subreflector is large
 * enough in wavelengths. Then computeNoise runs with a progress bar. Its result becomes noise.csv,
 * pattern-sphere.csv, two figures, index.html and a summary on standard output, in that order.
 * runNoise answers help and version, runs, and turns each kind of exception into one message and
 * an exit status. A Usage or design refusal is a refused command line; a Failure or any other
 * exception gives status 1.
 */
#include "biflect-noise/run.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <new>

#include "biflect-noise/figures.h"
#include "biflect-noise/options.h"
#include "biflect_version.h"
#include "design/design_options.h"
#include "noise/noise.h"
#include "pattern/directivity.h"
#include "support/format.h"
#include "support/options.h"
#include "support/output_folder.h"
#include "support/page.h"
#include "support/progress.h"
#include "support/streams.h"
#include "support/svg_device.h"

namespace biflect::tools::noise {
using namespace biflect::noise;
using diffraction::Problem;
using support::formatted;
namespace {

constexpr double pi = 3.14159265358979323846;
constexpr const char* program = "biflect-noise";

struct Usage {
    std::string message;
};

// Ends the run with one line and status 1, before anything is written.
struct Failure {
    std::string message;
};

// A level in dBi of a power per steradian, or NaN where there is none.
double dbi(double watts, double feedPower) {
    // The negated test catches zero, negatives and NaN, which the CSV then shows as empty cells.
    // Power per steradian equal to feedPower / 4 pi gives 0 dBi.
    if (!(watts > 0)) return std::nan("");
    return 10 * std::log10(4 * pi * watts / feedPower);
}

std::string cell(const char* format, double value) {
    // Non-finite values, such as the NaN dbi returns, are written as empty fields.
    return std::isfinite(value) ? formatted(format, value) : "";
}

// noise.csv: a row per elevation.
std::string noiseCsv(const NoiseRun& run) {
    std::string text =
        "elevation_deg,antenna_temperature_k,main_beam_k,feed_spill_k,sub_spill_k,ground_k,sky_k,"
        "system_temperature_k,g_over_t_db_per_k,sefd_jy\n";
    // Temperatures and systems are read at the same index, one per elevation.
    for (std::size_t i = 0; i < run.temperatures.size(); ++i) {
        const Temperatures& t = run.temperatures[i];
        const System& s = run.systems[i];
        text += formatted("%g", t.elevation);
        for (double v : {t.antenna, t.parts[MainBeam], t.parts[FeedSpill], t.parts[SubSpill],
                         t.ground, t.sky, s.temperature})
            text += "," + formatted("%.3f", v);
        // G/T is written to three decimals, like the temperatures; the SEFD to one.
        text += "," + formatted("%.3f", s.gOverT) + "," + formatted("%.1f", s.sefd) + "\n";
    }
    return text;
}

// Why a part has no level toward `angle`, or empty.
std::string emptyWhy(const SpherePattern& p, std::size_t i) {
    std::string why;
    auto add = [&](const std::string& text) { why += (why.empty() ? "" : "; ") + text; };
    const double angle = p.angle[i];
    // The remark is noted only when the main beam has no power in either plane.
    if (!(p.ePlane[MainBeam][i] > 0) && !(p.hPlane[MainBeam][i] > 0))
        add("main beam: none straight behind the aperture");
    // Below spillSplit, only the feed's spill is expected, so a missing feed spill in either plane
    // is called a null. Past the split, the same applies to the subreflector's spill.
    if (angle < p.spillSplit) {
        add("subreflector's spill: none this side of the feed's");
        if (!(p.ePlane[FeedSpill][i] > 0) || !(p.hPlane[FeedSpill][i] > 0))
            add("feed's spill: a null");
    } else {
        add("feed's spill: none past the subreflector's");
        if (!(p.ePlane[SubSpill][i] > 0) || !(p.hPlane[SubSpill][i] > 0))
            add("subreflector's spill: a null");
    }
    return why;
}

// pattern-sphere.csv: a row per angle of the sphere.
std::string sphereCsv(const SpherePattern& p) {
    std::string text =
        "angle_deg,e_plane_dbi,h_plane_dbi,main_beam_e_plane_dbi,main_beam_h_plane_dbi,"
        "feed_spill_e_plane_dbi,feed_spill_h_plane_dbi,sub_spill_e_plane_dbi,"
        "sub_spill_h_plane_dbi,remark\n";
    for (std::size_t i = 0; i < p.angle.size(); ++i) {
        // The parts are added as powers before converting to dBi, since levels in dB do not add.
        double e = 0, h = 0;
        for (int part = 0; part < partCount; ++part) {
            e += p.ePlane[part][i];
            h += p.hPlane[part][i];
        }
        // Angles are held in radians and written in degrees.
        text += formatted("%.4f", p.angle[i] * 180 / pi) + "," + cell("%.3f", dbi(e, p.feedPower)) +
                "," + cell("%.3f", dbi(h, p.feedPower));
        for (int part = 0; part < partCount; ++part)
            text += "," + cell("%.3f", dbi(p.ePlane[part][i], p.feedPower)) + "," +
                    cell("%.3f", dbi(p.hPlane[part][i], p.feedPower));
        text += "," + support::csvText(emptyWhy(p, i)) + "\n";
    }
    return text;
}

ElevationCurves elevationCurves(const NoiseRun& run, const Receiver& receiver) {
    ElevationCurves c;
    // Turns dB into a power ratio: 3 dB gives L of about 1.995.
    const double loss = std::pow(10.0, receiver.feedLoss / 10);
    for (std::size_t i = 0; i < run.temperatures.size(); ++i) {
        const Temperatures& t = run.temperatures[i];
        c.elevation.push_back(t.elevation);
        // Each part of T_A is seen at the receiver divided by L.
        c.mainBeam.push_back(t.parts[MainBeam] / loss);
        c.feedSpill.push_back(t.parts[FeedSpill] / loss);
        c.subSpill.push_back(t.parts[SubSpill] / loss);
        // T_phys (1 - 1/L): 3 dB at 290 K adds about 145 K, and 0 dB gives L = 1 and adds nothing.
        c.loss.push_back(receiver.lossTemperature * (1 - 1 / loss));
        c.receiver.push_back(receiver.temperature);
        c.gOverT.push_back(run.systems[i].gOverT);
    }
    return c;
}

SphereCurves sphereCurves(const SpherePattern& p) {
    SphereCurves c;
    for (std::size_t i = 0; i < p.angle.size(); ++i) {
        double e = 0, h = 0;
        for (int part = 0; part < partCount; ++part) {
            e += p.ePlane[part][i];
            h += p.hPlane[part][i];
        }
        c.angle.push_back(p.angle[i] * 180 / pi);
        c.ePlane.push_back(dbi(e, p.feedPower));
        c.hPlane.push_back(dbi(h, p.feedPower));
        // Each spill is the mean of its two planes' powers, taken before converting to dBi.
        c.feedSpill.push_back(
            dbi(0.5 * (p.ePlane[FeedSpill][i] + p.hPlane[FeedSpill][i]), p.feedPower));
        c.subSpill.push_back(
            dbi(0.5 * (p.ePlane[SubSpill][i] + p.hPlane[SubSpill][i]), p.feedPower));
    }
    return c;
}

// The table on the screen, a line per elevation.
std::string screenTable(const NoiseRun& run) {
    std::string text =
        "  Elev    T_A   main   feed    sub ground    sky  T_sys    G/T      SEFD\n"
        "   deg      K  beam K spill K spill K     K      K      K   dB/K        Jy\n";
    for (std::size_t i = 0; i < run.temperatures.size(); ++i) {
        const Temperatures& t = run.temperatures[i];
        const System& s = run.systems[i];
        // The buffer is sized for the ten fixed-width fields; snprintf cuts a longer line rather
        // than overrun it.
        char line[160];
        std::snprintf(line, sizeof line,
                      "%6g %6.2f %6.2f %6.2f %6.2f %6.2f %6.2f %6.2f %6.2f %9.4g\n", t.elevation,
                      t.antenna, t.parts[MainBeam], t.parts[FeedSpill], t.parts[SubSpill], t.ground,
                      t.sky, s.temperature, s.gOverT, s.sefd);
        text += line;
    }
    return text;
}

std::string indexHtml(const std::string& design, const std::string& conditions,
                      const std::string& csv,
                      const std::vector<std::pair<std::string, std::string>>& figures) {
    std::string html =
        support::pageStart("Antenna noise",
                           "body{font-family:sans-serif;margin:2em}table{border-collapse:collapse}"
                           "td,th{border:1px solid #aaa;padding:0.2em 0.5em;text-align:right}"
                           "img{max-width:100%;display:block;margin:1em 0}");
    html += "<h1>Antenna noise and G/T against elevation</h1>\n<p>" + support::escapeHtml(design) +
            "</p>\n<p>" + support::escapeHtml(conditions) + "</p>\n" + support::csvTable(csv) +
            "<p>Tables: <a href=\"noise.csv\">noise.csv</a>, <a "
            "href=\"pattern-sphere.csv\">pattern-sphere.csv</a></p>\n";
    for (const auto& [file, caption] : figures) html += support::figureSection(file, caption);
    return html + support::pageEnd();
}

// The program's own work beside the library's: the files.
constexpr double secondsPerRun = 0.05;

// Refuses the run as a command line when the estimate is beyond the limits and --no-limits is
// absent. An estimate over ten seconds that is allowed is reported on standard error.
void checkCost(const Options& o, const Problem& problem, int threads, std::ostream& err) {
    diffraction::RunCost cost =
        estimateNoise(problem, o.frequency, o.design.unit, o.elevations.size(), threads);
    // Adds the program's own work, the files, to the library's estimate.
    cost.seconds += secondsPerRun;
    if (o.noLimits || cost.withinLimits()) {
        if (cost.seconds > 10)
            err << program << ": estimated " << diffraction::durationText(cost.seconds) << " on "
                << threads << (threads == 1 ? " thread" : " threads") << " and "
                << diffraction::memoryText(cost.bytes) << " of memory" << std::endl;
        return;
    }
    // Thrown as Usage, so runNoise prints the usage line with the refusal.
    throw Usage{diffraction::costRefusal(cost, threads, "--no-limits")};
}

int run(const Options& o, std::ostream& out, std::ostream& err, bool terminal) {
    const design::DesignSetup setup = design::setUpDesign(o.design, o.frequency);
    // Checked before any computing, so a missing device fails at once instead of after the whole
    // analysis.
    if (!support::svgDeviceAvailable()) throw Failure{"PLplot has no svg device"};
    const int threads = threadsToRun(o.threads);
    Problem problem = design::problemOf(o.design, setup);
    // The cost is checked while the problem has no wavelength yet; the frequency and unit are
    // passed to it separately.
    checkCost(o, problem, threads, err);
    problem.wavelength = wavelengthInDouble(o.frequency, o.design.unit);
    // wavelengthsAcross depends on the wavelength set just above, so these two steps must stay in
    // this order.
    if (diffraction::tooSmallForTheMethod(diffraction::wavelengthsAcross(problem)))
        throw Failure{formatted("at %g GHz the subreflector is ", o.frequency) +
                      formatted("%.3g", diffraction::wavelengthsAcross(problem)) +
                      " wavelengths across, outside the method's range (more than 1)"};

    Environment environment;
    environment.zenithOpacity = o.zenithOpacity;
    environment.atmosphereTemperature = o.atmosphereTemperature;
    environment.groundTemperature = o.groundTemperature;
    environment.groundEmissivity = o.groundEmissivity;
    const Receiver receiver{o.receiverTemperature, o.feedLoss, o.lossTemperature};

    // Held from the start: a second run into the folder is refused before any work.
    support::OutputFolder folder(o.out);
    // Shown as a bar only when standard error is a terminal.
    support::ProgressBar bar(err, std::string(program) + ": ", terminal);
    const NoiseRun result =
        computeNoise(problem, o.frequency, o.design.unit, o.elevations, environment, receiver,
                     threads, [&](double fraction) { bar.update(fraction); });
    bar.finish();
    // An invalid result ends the run with its remark and status 1. Nothing has been written yet,
    // since the files come after this.
    if (!result.summary.valid()) throw Failure{result.summary.remark};
    if (!result.summary.caution.empty())
        err << program << ": warning at " << formatted("%g GHz", o.frequency) << ": "
            << result.summary.caution << "\n";

    const std::string design = design::designLine(o.design, setup);
    const diffraction::Analysis& a = result.summary.analysis;
    const SpherePattern& p = result.pattern;
    // G is the PO directivity less the feed loss in dB. The three percentages are the blocked and
    // radiated fractions of the feed's power, and the pattern's share of what is radiated.
    const std::string conditions =
        formatted("%g GHz: ", o.frequency) + formatted("PO directivity %.3f dBi", a.directivityPo) +
        formatted(", G %.3f dBi after ", a.directivityPo - o.feedLoss) +
        formatted("%g dB of loss at ", o.feedLoss) + formatted("%g K", o.lossTemperature) +
        formatted("; receiver %g K; sky: zenith opacity ", o.receiverTemperature) +
        formatted("%g Np, ", o.zenithOpacity) +
        formatted("atmosphere %g K, background 2.725 K; ", o.atmosphereTemperature) +
        formatted("ground %g K, ", o.groundTemperature) +
        formatted("emissivity %g", o.groundEmissivity) + ". The main reflector's centre sends " +
        formatted("%.1f", 100 * p.blocked / p.feedPower) +
        " % of the feed's power back at the subreflector; the antenna radiates " +
        formatted("%.1f", 100 * p.radiated / p.feedPower) + " %, and the pattern holds " +
        formatted("%.2f", 100 * p.power() / p.radiated) + " % of that.";
    // Kept so that index.html can show the same table.
    const std::string csv = noiseCsv(result);
    folder.write("noise.csv", csv);
    folder.write("pattern-sphere.csv", sphereCsv(p));

    std::vector<std::pair<std::string, std::string>> figures;
    // drawChart is given the file's path in the folder, and its output is written through the
    // folder. The chart's title becomes the figure's caption.
    auto draw = [&](const support::Chart& chart, const std::string& file) {
        folder.write(file, support::drawChart(chart, folder.pathOf(file)));
        figures.push_back({file, chart.title});
    };
    draw(temperatureChart(elevationCurves(result, receiver), o.frequency, o.feedLoss),
         "temperatures.svg");
    draw(sphereChart(sphereCurves(p), o.frequency, o.horizonAt, a.directivityPo),
         "pattern-sphere.svg");
    folder.write("index.html", indexHtml(design, conditions, csv, figures));

    // Written last, after every file, so it only names files that were written.
    const std::string screen = std::string(program) + ": " + design + "\n" + conditions + "\n\n" +
                               screenTable(result) + "Written to " + folder.path() +
                               ": noise.csv, pattern-sphere.csv, 2 figures, index.html\n";
    support::Screen(out, err, program).write(screen);
    return 0;
}

}  // namespace

int runNoise(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             bool terminal) {
    const Options options = parseOptions(args);
    // Returns a status for help, version and refused command lines, and nothing for a run.
    if (const std::optional<int> status = support::answer(
            options.request, options.error,
            {program, usageLine, std::string(usageLine) + "\n" + help, versionLine(program)}, out,
            err))
        return *status;
    try {
        return run(options, out, err, terminal);
    } catch (const Usage& usage) {
        return support::refuseCommandLine(err, usageLine, program, usage.message);
    } catch (const design::DesignRefusal& refusal) {
        // A refusal about the design gets the usage line; one about a feed file gets just its one
        // line naming the file.
        if (!refusal.feedFile)
            return support::refuseCommandLine(err, usageLine, program, refusal.message);
        err << program << ": " << refusal.message << "\n";
        return support::usageStatus;
    } catch (const Failure& failure) {
        err << program << ": " << failure.message << "\n";
        return 1;
    } catch (const std::bad_alloc&) {
        err << program << ": out of memory\n";
        return 1;
    } catch (const std::exception& error) {
        err << program << ": " << error.what() << "\n";
        return 1;
    }
}

}  // namespace biflect::tools::noise
