// lib/noise: the antenna temperature, system temperature, G/T and SEFD of a design against
// elevation, as biflect-noise computes them.

#include "bindings.h"
#include "noise/noise.h"
#include "pattern/directivity.h"

namespace biflect::python {
namespace {

// The number given for `name`, within `bounds`, or `fallback` when None.
double optionalOf(std::string_view name, const std::optional<Real>& value, double fallback,
                  const support::Bounds& bounds) {
    // A value that is given is checked against `bounds` and passes through numberOf's float before
    // it widens back to double, while a None returns `fallback` as it stands, unchecked; an absent
    // zenith_opacity, for example, is exactly 0.013.
    return value ? numberOf(name, *value, bounds) : fallback;
}

// A level in dBi of a power per steradian, NaN where there is none.
double levelDbi(double watts, double feedPower) {
    // Converts a power per steradian into dBi as 10·log10(4π·watts/feedPower), so a part radiating
    // feedPower/(4π) per steradian reads 0 dBi. A zero or negative power gives NaN, which column()
    // keeps as NaN.
    return watts > 0 ? 10 * std::log10(4 * piDouble * watts / feedPower) : nan;
}

// Checks every argument before any work, builds the environment and receiver from what was given
// or their defaults, and turns the design into a physical-optics problem. It then estimates the
// run's cost, runs it interruptibly, and hands out three things: the noise table, the pattern
// table and the powers as shares of the feed's power.
py::dict noiseOf(const Design& d, const Real& frequency, const Text& unit,
                 const Range& elevationsGiven, const std::optional<Real>& receiverTemperature,
                 const std::optional<Real>& feedLoss, const std::optional<Real>& lossTemperature,
                 const std::optional<Real>& zenithOpacity,
                 const std::optional<Real>& atmosphereTemperature,
                 const std::optional<Real>& groundTemperature,
                 const std::optional<Real>& groundEmissivity, const Real& phaseCentreGiven,
                 bool noLimits, const std::optional<Whole>& threads) {
    const double ghz = frequencyOf(frequency);
    const int code = unitCode(unit);
    // At most 91 elevations are accepted, and one number gives a single elevation.
    const Sweep sweep = rangeOf("elevations", elevationsGiven, 91);
    // Every elevation is checked against the elevation bounds here, before the problem is built or
    // costed.
    support::checkValues("elevations", sweep, support::elevationBounds());
    std::vector<double> elevations;
    for (int i = 0; i < sweep.count; ++i) elevations.push_back(sweep.at(i));
    // One set of bounds serves all four temperatures: atmosphere, ground, receiver and loss.
    const auto temperature = support::noiseTemperatureBounds();
    noise::Environment environment;
    environment.zenithOpacity =
        optionalOf("zenith_opacity", zenithOpacity, 0.013, support::opacityBounds());
    environment.atmosphereTemperature =
        optionalOf("atmosphere_temperature", atmosphereTemperature, 275, temperature);
    environment.groundTemperature =
        optionalOf("ground_temperature", groundTemperature, 290, temperature);
    environment.groundEmissivity =
        optionalOf("ground_emissivity", groundEmissivity, 0.9, support::emissivityBounds());
    // This is aggregate initialisation, so the three values must stay in the order in which
    // noise::Receiver declares its members. Their defaults are 50 K, 0 dB and 290 K.
    const noise::Receiver receiver{
        optionalOf("receiver_temperature", receiverTemperature, 50, temperature),
        optionalOf("feed_loss", feedLoss, 0, support::feedLossBounds()),
        optionalOf("loss_temperature", lossTemperature, 290, temperature)};
    const float phaseCentre = numberOf("phase_centre", phaseCentreGiven);

    // The problem takes the frequency as a float, while the estimate and the run below keep the
    // double `ghz`.
    const diffraction::Problem problem = diffractionProblemOf(d, float(ghz), code, phaseCentre);
    const int workers = threadCount(threads);
    // The cost is estimated from the problem and the number of elevations alone, so a refused run
    // costs no computation.
    const diffraction::RunCost cost =
        noise::estimateNoise(problem, ghz, code, elevations.size(), workers);
    // no_limits=True skips the check. The refusal message names that keyword as the way past it.
    if (!noLimits && !cost.withinLimits())
        throw UsageError(diffraction::costRefusal(cost, workers, "no_limits=True"));
    noise::NoiseRun run;
    // The run happens with the interpreter released. A Ctrl-C raises KeyboardInterrupt in the
    // script, and `run` is then left as default-constructed.
    interruptible([&](const StopRequested& stop) {
        run = noise::computeNoise(problem, ghz, code, elevations, environment, receiver, workers,
                                  {}, stop);
    });
    // An invalid summary becomes a UsageError carrying the run's own remark, or a generic phrase
    // when the remark is empty.
    if (!run.summary.valid())
        throw UsageError(run.summary.remark.empty() ? "outside the method's range"
                                                    : run.summary.remark);

    // Each of the ten column vectors gets one entry per elevation row. The order of `values` must
    // match `names` below, position by position.
    std::vector<double> columns[10];
    // run.systems is read at every index of run.temperatures, so it must be at least as long.
    for (std::size_t i = 0; i < run.temperatures.size(); ++i) {
        const noise::Temperatures& t = run.temperatures[i];
        const noise::System& s = run.systems[i];
        const double values[10] = {t.elevation,
                                   t.antenna,
                                   t.parts[noise::MainBeam],
                                   t.parts[noise::FeedSpill],
                                   t.parts[noise::SubSpill],
                                   t.ground,
                                   t.sky,
                                   s.temperature,
                                   s.gOverT,
                                   s.sefd};
        for (int c = 0; c < 10; ++c) columns[c].push_back(values[c]);
    }
    constexpr const char* names[10] = {
        "elevation_deg", "antenna_temperature_k", "main_beam_k",
        "feed_spill_k",  "sub_spill_k",           "ground_k",
        "sky_k",         "system_temperature_k",  "g_over_t_db_per_k",
        "sefd_jy"};
    py::dict table;
    for (int c = 0; c < 10; ++c) table[names[c]] = column(columns[c]);

    // The sphere columns are laid out as follows: indexes 0 and 1 hold the E- and H-plane totals,
    // and part p fills 2+2p (E) and 3+2p (H). Eight columns and names therefore hold partCount up
    // to 3.
    const noise::SpherePattern& p = run.pattern;
    std::vector<double> angle, sphere[8];
    for (std::size_t i = 0; i < p.angle.size(); ++i) {
        // The pattern's angles are in radians and are handed out in degrees.
        angle.push_back(p.angle[i] * 180 / piDouble);
        // Powers are summed over the parts before the conversion to dBi, so a total column is the
        // level of the summed power, never a sum of dB levels.
        double e = 0, h = 0;
        for (int part = 0; part < noise::partCount; ++part) {
            e += p.ePlane[part][i];
            h += p.hPlane[part][i];
            sphere[2 + 2 * part].push_back(levelDbi(p.ePlane[part][i], p.feedPower));
            sphere[3 + 2 * part].push_back(levelDbi(p.hPlane[part][i], p.feedPower));
        }
        sphere[0].push_back(levelDbi(e, p.feedPower));
        sphere[1].push_back(levelDbi(h, p.feedPower));
    }
    constexpr const char* sphereNames[8] = {"e_plane_dbi",
                                            "h_plane_dbi",
                                            "main_beam_e_plane_dbi",
                                            "main_beam_h_plane_dbi",
                                            "feed_spill_e_plane_dbi",
                                            "feed_spill_h_plane_dbi",
                                            "sub_spill_e_plane_dbi",
                                            "sub_spill_h_plane_dbi"};
    py::dict pattern;
    pattern["angle_deg"] = column(angle);
    for (int c = 0; c < 8; ++c) pattern[sphereNames[c]] = column(sphere[c]);

    py::dict out;
    out["noise"] = table;
    out["pattern"] = pattern;
    out["directivity_dbi"] = run.summary.analysis.directivityPo;
    // Gain is directivity less feed_loss, both in dB; for example, 50 dBi with a 0.3 dB loss gives
    // 49.7.
    out["gain_dbi"] = run.summary.analysis.directivityPo - receiver.feedLoss;
    // These three values are divided by the feed's power, so each is a share of it rather than an
    // absolute power.
    out["pattern_power"] = p.power() / p.feedPower;
    out["blocked_power"] = p.blocked / p.feedPower;
    out["radiated_power"] = p.radiated / p.feedPower;
    return out;
}

}  // namespace

// Registers `noise` with every argument after `design` keyword-only. The Python-side defaults are
// None, and noiseOf replaces each None with the value its docstring states.
void bindNoise(py::module_& m) {
    m.def("noise", &noiseOf, py::arg("design"), py::kw_only(), py::arg("frequency_ghz"),
          py::arg("unit"), py::arg("elevations") = py::make_tuple(5, 90, 5),
          py::arg("receiver_temperature") = py::none(), py::arg("feed_loss") = py::none(),
          py::arg("loss_temperature") = py::none(), py::arg("zenith_opacity") = py::none(),
          py::arg("atmosphere_temperature") = py::none(),
          py::arg("ground_temperature") = py::none(), py::arg("ground_emissivity") = py::none(),
          py::arg("phase_centre") = 0.0, py::arg("no_limits") = false,
          py::arg("threads") = py::none(),
          "The design's noise against elevation, as biflect-noise computes it: a dict with "
          "'noise'\n(columns as noise.csv's, a row per elevation of the range (start, stop, "
          "step) or the one\nelevation), 'pattern' (columns as pattern-sphere.csv's, dBi, NaN "
          "where a part radiates\nnothing), 'directivity_dbi', 'gain_dbi' (less feed_loss dB), "
          "'pattern_power',\n'blocked_power' and 'radiated_power' (shares of the feed's power). "
          "Defaults: "
          "receiver 50 K, no loss (at 290 K),\nzenith opacity 0.013 Np, atmosphere 275 K, "
          "ground 290 K of emissivity 0.9. A run estimated\nbeyond an hour or 4 GiB is refused "
          "unless no_limits=True.");
}

}  // namespace biflect::python
