#include "biflect-diffraction/run.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>
#include <sstream>
#include <thread>

#include "biflect-diffraction/figures.h"
#include "biflect-diffraction/options.h"
#include "biflect_version.h"
#include "design/first_order.h"
#include "diffraction/diffraction.h"
#include "pattern/directivity.h"
#include "support/format.h"
#include "support/options.h"
#include "support/output_folder.h"
#include "support/page.h"
#include "support/progress.h"
#include "support/streams.h"
#include "support/svg_device.h"

namespace biflect::tools::diffraction {
using namespace biflect::diffraction;
namespace {

struct Usage {
    std::string message;
};

struct Failure {
    std::string message;
};

using support::formatted;

// The design, the feed and the first-order numbers the program prints for it, at the
// first frequency.
struct Setup {
    GeneralizedReflector reflector;
    design::FirstOrderDesign first;
};

Setup setUp(const Options& o) {
    Setup s;
    s.reflector = makeReflector(o.diameter, o.rimAngle, o.k);
    if (!(std::isfinite(s.reflector.originToVertex) && s.reflector.originToVertex > 0))
        throw Usage{"the rim angle and k give no main reflector"};
    auto table = std::make_unique<FeedTable>();
    const float lambda = wavelength(float(o.frequencies.front()), o.unit);
    s.first = design::designFirstOrder(
        {s.reflector, o.subCentre, o.feedPosition, o.beamwidth, o.level, o.angleStep, lambda},
        *table);
    if (!(std::isfinite(s.first.design.subRadius) && s.first.design.subRadius > 0))
        throw Usage{"the subreflector of this design has no size"};
    if (s.first.verdict == design::DesignVerdict::RowsOutOfRange)
        throw Usage{"--angle-step gives fewer than 3 or more than 3610 rows"};
    if (!s.first.realizable()) throw Usage{design::verdictReason(s.first.verdict)};
    if (!(std::isfinite(s.first.feedExponent) && s.first.feedExponent > 0))
        throw Usage{"the beamwidth and level give no feed pattern"};
    return s;
}

struct Row {
    double frequency = 0;
    Analysis analysis;
    BeamFeatures go, ePlane, hPlane;
    double crossPolar = 0;
};

std::string summaryCsv(const std::vector<Row>& rows) {
    std::string text =
        "frequency_ghz,wavelengths_across_subreflector,directivity_go_db,directivity_po_db,"
        "diffraction_loss_db,spill_past_subreflector_db,spill_past_main_db,hpbw_go_deg,"
        "hpbw_po_deg,first_sidelobe_go_db,first_sidelobe_po_db,peak_cross_polar_db\n";
    for (const Row& r : rows) {
        const Analysis& a = r.analysis;
        const PowerBalance& p = a.power;
        text +=
            formatted("%g", r.frequency) + "," + formatted("%.3f", 2 * a.subRadius / a.wavelength) +
            "," + formatted("%.3f", a.directivityGo) + "," + formatted("%.3f", a.directivityPo) +
            "," + formatted("%.3f", a.diffractionLoss()) + "," +
            formatted("%.3f", lossDb(p.pastSubreflector, p.feed)) + "," +
            formatted("%.3f", lossDb(p.pastMain, p.feed)) + "," +
            formatted("%.4f", r.go.halfPowerBeamwidth) + "," +
            formatted("%.4f", 0.5 * (r.ePlane.halfPowerBeamwidth + r.hPlane.halfPowerBeamwidth)) +
            "," + formatted("%.2f", r.go.firstSidelobeLevel) + "," +
            formatted("%.2f", std::max(r.ePlane.firstSidelobeLevel, r.hPlane.firstSidelobeLevel)) +
            "," + formatted("%.2f", r.crossPolar) + "\n";
    }
    return text;
}

double db(double value) {
    return 20 * std::log10(value);
}

double phaseDegrees(Complex value) {
    return std::arg(value) * 180 / piDouble;
}

struct ApertureTable {
    std::vector<double> radius, goDb, goPhase, eDb, ePhase, hDb, hPhase, crossDb;
};

ApertureTable apertureTable(const Analysis& a) {
    double peak = 0;
    for (const AperturePoint& p : a.aperture) peak = std::max(peak, std::abs(p.go));
    ApertureTable t;
    for (const AperturePoint& p : a.aperture) {
        t.radius.push_back(p.radius);
        t.goDb.push_back(db(std::abs(p.go) / peak));
        t.goPhase.push_back(phaseDegrees(p.go));
        t.eDb.push_back(db(std::abs(p.ePlane) / peak));
        t.ePhase.push_back(phaseDegrees(p.ePlane));
        t.hDb.push_back(db(std::abs(p.hPlane) / peak));
        t.hPhase.push_back(phaseDegrees(p.hPlane));
        t.crossDb.push_back(db(std::abs(p.a2()) / peak));
    }
    return t;
}

std::string apertureCsv(const ApertureTable& t) {
    std::string text =
        "radius,go_amplitude_db,go_phase_deg,po_e_plane_amplitude_db,po_e_plane_phase_deg,"
        "po_h_plane_amplitude_db,po_h_plane_phase_deg,po_cross_polar_amplitude_db\n";
    for (std::size_t i = 0; i < t.radius.size(); ++i) {
        text += formatted("%.5f", t.radius[i]) + "," + formatted("%.3f", t.goDb[i]) + "," +
                formatted("%.2f", t.goPhase[i]) + "," + formatted("%.3f", t.eDb[i]) + "," +
                formatted("%.2f", t.ePhase[i]) + "," + formatted("%.3f", t.hDb[i]) + "," +
                formatted("%.2f", t.hPhase[i]) + "," + formatted("%.3f", t.crossDb[i]) + "\n";
    }
    return text;
}

struct PatternTable {
    std::vector<double> angle, go, ePlane, hPlane, diagonal, cross;
};

PatternTable patternTable(const Analysis& a, const std::vector<double>& angles) {
    PatternTable t;
    for (double angle : angles) {
        PatternLevels l = patternAt(a, angle);
        t.angle.push_back(angle);
        t.go.push_back(l.go);
        t.ePlane.push_back(l.ePlane);
        t.hPlane.push_back(l.hPlane);
        t.diagonal.push_back(l.diagonal);
        t.cross.push_back(l.cross);
    }
    return t;
}

std::string patternCsv(const PatternTable& t) {
    std::string text =
        "angle_deg,go_dbi,po_e_plane_dbi,po_h_plane_dbi,po_diagonal_dbi,po_cross_polar_dbi\n";
    for (std::size_t i = 0; i < t.angle.size(); ++i) {
        text += formatted("%.4f", t.angle[i]) + "," + formatted("%.3f", t.go[i]) + "," +
                formatted("%.3f", t.ePlane[i]) + "," + formatted("%.3f", t.hPlane[i]) + "," +
                formatted("%.3f", t.diagonal[i]) + "," + formatted("%.3f", t.cross[i]) + "\n";
    }
    return text;
}

// The fraction of the work done when frequency `index` is `fraction` done, the work of
// each taken as the cube of its frequency.
double workDone(const std::vector<double>& frequencies, std::size_t index, double fraction) {
    double done = 0, total = 0;
    for (std::size_t i = 0; i < frequencies.size(); ++i) {
        const double work = frequencies[i] * frequencies[i] * frequencies[i];
        if (i < index) done += work;
        if (i == index) done += fraction * work;
        total += work;
    }
    return done / total;
}

std::string designLine(const Options& o, const Setup& s, const std::string& unit) {
    std::ostringstream line;
    line << "main reflector " << o.diameter << " " << unit << " across, rim angle " << o.rimAngle
         << " deg, k " << o.k << "; subreflector centre " << o.subCentre << ", feed "
         << o.feedPosition << ", subreflector " << formatted("%.4f", double(s.first.subDiameter))
         << " " << unit << " across; feed " << o.beamwidth << " deg at " << o.level << " dB (Q "
         << formatted("%.2f", s.first.feedExponent) << ")";
    return line.str();
}

std::string indexHtml(const std::string& design, const std::string& summary,
                      const std::vector<std::pair<std::string, std::string>>& figures) {
    std::string html =
        support::pageStart("Subreflector diffraction",
                           "body{font-family:sans-serif;margin:2em}table{border-collapse:collapse}"
                           "td,th{border:1px solid #aaa;padding:0.2em 0.5em;text-align:right}"
                           "img{max-width:100%;display:block;margin:1em 0}");
    html += "<h1>Subreflector diffraction by physical optics</h1>\n<p>" +
            support::escapeHtml(design) + "</p>\n" + support::csvTable(summary);
    html +=
        "<p>Tables: <a href=\"summary.csv\">summary.csv</a>, "
        "<a href=\"aperture.csv\">aperture.csv</a>, <a href=\"pattern.csv\">pattern.csv</a></p>\n";
    for (const auto& [file, caption] : figures) html += support::figureSection(file, caption);
    return html + support::pageEnd();
}

int run(const Options& o, std::ostream& out, std::ostream& err, bool terminal) {
    const Setup setup = setUp(o);
    if (!support::svgDeviceAvailable()) throw Failure{"PLplot has no svg device"};
    const std::string unit(lengthUnit(o.unit).name);
    const int threads =
        o.threads > 0 ? o.threads : int(std::max(1u, std::thread::hardware_concurrency()));

    Problem problem;
    problem.reflector = setup.reflector;
    problem.design = setup.first.design;
    problem.feedExponent = setup.first.feedExponent;
    // Held from the start: a second run into the folder is refused before any work.
    support::OutputFolder folder(o.out);
    const std::vector<double>& frequencies = o.frequencies;
    support::ProgressBar bar(err, "biflect-diffraction: ", terminal);
    std::vector<Row> rows;
    for (std::size_t i = 0; i < frequencies.size(); ++i) {
        Row row;
        row.frequency = frequencies[i];
        bar.line("biflect-diffraction: " + formatted("%g GHz", row.frequency) + " (" +
                 std::to_string(i + 1) + " of " + std::to_string(frequencies.size()) + ")");
        problem.wavelength = wavelengthInDouble(row.frequency, o.unit);
        row.analysis = analyse(problem, Sampling{}, threads, [&](double fraction) {
            bar.update(workDone(frequencies, i, 0.9 * fraction));
        });
        row.go = beamFeatures(row.analysis, Cut::Go);
        row.ePlane = beamFeatures(row.analysis, Cut::EPlane);
        row.hPlane = beamFeatures(row.analysis, Cut::HPlane);
        row.crossPolar = peakCrossPolar(row.analysis);
        bar.update(workDone(frequencies, i, 1));
        rows.push_back(std::move(row));
    }
    bar.finish();

    const std::string summary = summaryCsv(rows);
    const Row& first = rows.front();
    const ApertureTable aperture = apertureTable(first.analysis);
    const PatternTable pattern = patternTable(first.analysis, o.angles);
    folder.write("summary.csv", summary);
    folder.write("aperture.csv", apertureCsv(aperture));
    folder.write("pattern.csv", patternCsv(pattern));

    const std::string at = formatted("%g GHz", first.frequency);
    const std::string design = designLine(o, setup, unit);
    std::vector<std::pair<std::string, std::string>> figures;
    Chart amplitude{"Aperture amplitude at " + at,
                    "relative to the largest geometric-optics amplitude",
                    "Aperture radius (" + unit + ")",
                    "Amplitude (dB)",
                    {{"Geometric optics", aperture.radius, aperture.goDb, 1, 2},
                     {"Physical optics, E-plane", aperture.radius, aperture.eDb, 2, 1},
                     {"Physical optics, H-plane", aperture.radius, aperture.hDb, 3, 1}}};
    amplitude.legendBelow = true;
    folder.write("aperture-amplitude.svg",
                 drawChart(amplitude, folder.pathOf("aperture-amplitude.svg")));
    figures.push_back({"aperture-amplitude.svg", amplitude.title});
    Chart phase{"Aperture phase at " + at,
                "relative to the design's path from the feed to the plane of the focus",
                "Aperture radius (" + unit + ")",
                "Phase (deg)",
                {{"Geometric optics", aperture.radius, aperture.goPhase, 1, 2},
                 {"Physical optics, E-plane", aperture.radius, aperture.ePhase, 2, 1},
                 {"Physical optics, H-plane", aperture.radius, aperture.hPhase, 3, 1}}};
    phase.legendBelow = true;
    folder.write("aperture-phase.svg", drawChart(phase, folder.pathOf("aperture-phase.svg")));
    figures.push_back({"aperture-phase.svg", phase.title});
    const double peak = std::max(pattern.go.empty() ? 0 : first.analysis.directivityGo, 0.0);
    Chart patternChart{
        "Far-field pattern at " + at,
        "GO " + formatted("%.2f", first.analysis.directivityGo) + " dBi, PO " +
            formatted("%.2f", first.analysis.directivityPo) + " dBi: diffraction loss " +
            formatted("%.3f", first.analysis.diffractionLoss()) + " dB",
        "Angle from the axis (deg)",
        "Level (dBi)",
        {{"Geometric optics", pattern.angle, pattern.go, 1, 2},
         {"Physical optics, E-plane", pattern.angle, pattern.ePlane, 2, 1},
         {"Physical optics, H-plane", pattern.angle, pattern.hPlane, 3, 1},
         {"Physical optics, cross-polar (45 deg)", pattern.angle, pattern.cross, 4, 1}},
        peak - 70};
    folder.write("pattern.svg", drawChart(patternChart, folder.pathOf("pattern.svg")));
    figures.push_back({"pattern.svg", patternChart.title});
    if (rows.size() > 1) {
        Curve loss{"Diffraction loss", {}, {}, 2, 1};
        for (const Row& r : rows) {
            loss.x.push_back(r.frequency);
            loss.y.push_back(r.analysis.diffractionLoss());
        }
        Chart lossChart{"Diffraction loss against frequency",
                        "PO directivity less GO directivity",
                        "Frequency (GHz)",
                        "Diffraction loss (dB)",
                        {loss}};
        folder.write("diffraction-loss.svg",
                     drawChart(lossChart, folder.pathOf("diffraction-loss.svg")));
        figures.push_back({"diffraction-loss.svg", lossChart.title});
    }
    folder.write("index.html", indexHtml(design, summary, figures));

    // the summary on the screen, once every file is whole
    std::ostringstream screen;
    screen << "biflect-diffraction: " << design << "\n\n";
    screen << "   GHz  sub/wl  D GO dBi  D PO dBi  diffr. dB  past sub dB  past main dB"
              "  HPBW GO  HPBW PO  SL GO dB  SL PO dB  X-pol dB\n";
    for (const Row& r : rows) {
        const Analysis& a = r.analysis;
        char line[256];
        std::snprintf(line, sizeof line,
                      "%6g %7.2f %9.3f %9.3f %10.3f %12.3f %13.3f %8.4f %8.4f %9.2f %9.2f %9.2f\n",
                      r.frequency, 2 * a.subRadius / a.wavelength, a.directivityGo, a.directivityPo,
                      a.diffractionLoss(), lossDb(a.power.pastSubreflector, a.power.feed),
                      lossDb(a.power.pastMain, a.power.feed), r.go.halfPowerBeamwidth,
                      0.5 * (r.ePlane.halfPowerBeamwidth + r.hPlane.halfPowerBeamwidth),
                      r.go.firstSidelobeLevel,
                      std::max(r.ePlane.firstSidelobeLevel, r.hPlane.firstSidelobeLevel),
                      r.crossPolar);
        screen << line;
    }
    const Analysis& a = first.analysis;
    const PowerBalance& p = a.power;
    const design::FirstOrderDesign& printed = setup.first;
    screen << "\nAt " << at << ": biflect prints " << formatted("%.2f", printed.directivity)
           << " dB (spillover " << formatted("%.3f", printed.illumination.spilloverLoss)
           << " dB, taper " << formatted("%.3f", printed.illumination.taperLoss)
           << " dB); with the blocked area charged"
           << " once instead of twice, " << formatted("%.2f", printed.fullDiscDirectivity)
           << " dB, to compare with GO.\n";
    screen << "Power: past the subreflector "
           << formatted("%.2f", 100 * p.pastSubreflector / p.feed)
           << " %, caught by the main reflector "
           << formatted("%.2f", 100 * p.caughtByMain / p.feed) << " %, past the main reflector "
           << formatted("%.2f", 100 * p.pastMain / p.feed)
           << " %: " << formatted("%.2f", 100 * p.accountedFor() / p.feed)
           << " % of the feed's power.\n";
    screen << "First null, PO E-/H-plane: " << formatted("%.1f", first.ePlane.firstNullLevel)
           << " / " << formatted("%.1f", first.hPlane.firstNullLevel) << " dB; first sidelobe "
           << formatted("%+.2f",
                        std::max(first.ePlane.firstSidelobeLevel, first.hPlane.firstSidelobeLevel) -
                            first.go.firstSidelobeLevel)
           << " dB against GO.\n";
    screen << "Written to " << folder.path() << ": summary.csv, aperture.csv, pattern.csv, "
           << figures.size() << " figures, index.html\n";
    support::Screen(out, err, "biflect-diffraction").write(screen.str());
    return 0;
}

}  // namespace

int runDiffraction(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   bool terminal) {
    const Options options = parseOptions(args);
    if (const std::optional<int> status =
            support::answer(options.request, options.error,
                            {"biflect-diffraction", usageLine, std::string(usageLine) + "\n" + help,
                             versionLine("biflect-diffraction")},
                            out, err))
        return *status;
    try {
        return run(options, out, err, terminal);
    } catch (const Usage& usage) {
        return support::refuseCommandLine(err, usageLine, "biflect-diffraction", usage.message);
    } catch (const Failure& failure) {
        err << "biflect-diffraction: " << failure.message << "\n";
        return 1;
    } catch (const std::exception& error) {
        err << "biflect-diffraction: " << error.what() << "\n";
        return 1;
    }
}

}  // namespace biflect::tools::diffraction
