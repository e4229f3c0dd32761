// lib/illumination: the feed models, cos^Q, Gaussian and tabulated in a file.

#include <variant>

#include "bindings.h"
#include "illumination/feed_formats.h"
#include "numeric/angles.h"
#include "state.h"

namespace biflect::python {

// Picks the text by whichever variant alternative is held; when neither the CosQ nor the Gaussian
// branch returns, the model is read as TabulatedFeed.
std::string Feed::repr() const {
    if (const auto* c = std::get_if<CosQFeed>(&model))
        return "CosQ(beamwidth=" + shown(c->beamwidth) + ", level=" + shown(c->level) + ")";
    if (const auto* g = std::get_if<GaussianFeed>(&model))
        return "Gaussian(taper_db=" + shown(g->taperDb) + ", angle=" + shown(g->angleDeg) + ")";
    // the name as os.fsdecode gives it back: a file name need not be UTF-8
    const std::string& source = std::get<TabulatedFeed>(model).source;
    // reinterpret_steal takes ownership of the new reference; a null result means Python already
    // has an error set, which is rethrown.
    const auto name = py::reinterpret_steal<py::object>(
        PyUnicode_DecodeFSDefaultAndSize(source.data(), py::ssize_t(source.size())));
    if (!name) throw py::error_already_set();
    return "feed_pattern(" + py::repr(name).cast<std::string>() + ")";
}

namespace {

// The third argument to feedOf is std::nullopt.
Feed cosQFeed(const Real& beamwidth, const Real& level) {
    return {feedOf(beamwidth, level, std::nullopt)};
}

Feed gaussianFeed(const Real& taperDb, const Real& angle) {
    // The taper is checked against taperBounds and the angle against offAxisAngleBounds.
    return {GaussianFeed{levelOf("taper_db", taperDb, support::taperBounds()),
                         numberOf("angle", angle, support::offAxisAngleBounds())}};
}

Feed tabulatedFeed(const py::object& given, const std::optional<Real>& frequency,
                   const Text& convention) {
    const std::string path = fileNameOf("path", given);
    // 0 is passed when frequency_ghz is None.
    const double ghz = frequency ? double(frequencyOf(*frequency)) : 0;
    const std::string time = textOf("time_convention", convention);
    // Any text other than the two convention names is refused, naming both of them.
    if (time != engineeringConvention && time != physicsConvention)
        throw UsageError("time_convention: \"" + time + "\" is not one of \"" +
                         engineeringConvention + "\", \"" + physicsConvention + "\"");
    const FeedFileResult read =
        readFeedFile(path, FeedReading{ghz, "frequency_ghz", time == physicsConvention});
    if (!read.ok()) throw UsageError(feedFileMessage(path, read));
    // The path is kept as the source that __repr__ shows.
    return {TabulatedFeed{read.table, path}};
}

// The feed's phase centre over the cone of `angle` degrees, as --phase-centre fit finds
// it over the subreflector's.
py::dict phaseCentreOf(const Feed& feed, const Real& angle) {
    const float edge = numberOf("angle", angle, support::offAxisAngleBounds());
    // Degrees are converted to radians, e.g. 30 becomes 0.5236.
    const PhaseCentreFit fit = fitPhaseCentre(feed.model, double(edge) * piDouble / 180);
    py::dict out;
    out["e_plane"] = fit.ePlane;
    out["h_plane"] = fit.hPlane;
    out["both"] = fit.both;
    return out;
}

// A tabulated feed's rows as the run uses them: each plane's level below the peak and its
// unwrapped phase; None for the other models.
py::object tableOf(const Feed& feed) {
    const auto* t = std::get_if<TabulatedFeed>(&feed.model);
    // CosQ and Gaussian feeds have no table, so None is returned.
    if (!t) return py::none();
    const FeedPatternTable& table = *t->table;
    const std::size_t n = std::size_t(table.rows);
    std::vector<double> angle(n), ePhase(n), hPhase(n);
    for (std::size_t i = 0; i < n; ++i) {
        // The table is stored in radians; each value is shown in degrees, e.g. pi/6 gives 30.
        angle[i] = table.angle[i] * 180 / piDouble;
        ePhase[i] = table.ePhase[i] * 180 / piDouble;
        hPhase[i] = table.hPhase[i] * 180 / piDouble;
    }
    py::dict out;
    out["angle_deg"] = column(angle);
    // The dB columns are passed through without conversion.
    out["e_plane_db"] = column(table.eDb.data(), n);
    out["h_plane_db"] = column(table.hDb.data(), n);
    out["e_plane_phase_deg"] = column(ePhase);
    out["h_plane_phase_deg"] = column(hPhase);
    return std::move(out);
}

}  // namespace

void bindIllumination(py::module_& m) {
    py::class_<Feed>(m, "Feed",
                     "A feed model: biflect.CosQ, biflect.Gaussian or biflect.feed_pattern.")
        .def_property_readonly(
            "name", [](const Feed& f) { return feedName(f.model); },
            "The feed in words, as biflect-diffraction's summary names it.")
        .def("phase_centre", &phaseCentreOf, py::kw_only(), py::arg("angle"),
             "Where on its axis the feed's phase is flattest over the cone of angle degrees "
             "(the\nsubreflector's), amplitude-weighted, as --phase-centre fit finds it: "
             "wavelengths in front\nof the point the file's phases are about, keys e_plane, "
             "h_plane and both. 0 for a\nfeed without phases.")
        .def_property_readonly(
            "table", &tableOf,
            "A tabulated feed's rows as the run uses them: angle_deg, e_plane_db and "
            "h_plane_db (below\nthe peak), e_plane_phase_deg and h_plane_phase_deg "
            "(unwrapped); None for CosQ and Gaussian.")
        .def("__repr__", &Feed::repr)
        .def(py::pickle(
            [](const Feed& f) {
                // The pickled state is the byte encoding putFeedModel writes; the restore side
                // reads it back with takeFeedModel.
                TaskWriter out;
                putFeedModel(out, f.model);
                return py::bytes(out.bytes);
            },
            [](const py::bytes& state) {
                // Copied into a std::string that TaskReader reads from.
                const std::string bytes = state;
                TaskReader in{bytes};
                const std::optional<FeedModel> model = takeFeedModel(in);
                // end() is called on the reader before the result is inspected; a model that fails
                // to read goes to TaskReader::refuse().
                in.end();
                if (!model) TaskReader::refuse();
                return Feed{*model};
            }));
    // CosQ takes positional arguments, while Gaussian and feed_pattern's options are keyword-only.
    m.def("CosQ", &cosQFeed, py::arg("beamwidth"), py::arg("level"),
          "The programs' feed cos(theta/2)^Q: full beamwidth (degrees, 0 to 360 not "
          "included) at level\n(dB, below 0).");
    m.def("Gaussian", &gaussianFeed, py::kw_only(), py::arg("taper_db"), py::arg("angle"),
          "A Gaussian feed: taper_db (below 0) at angle degrees off the axis (0 to 180 not "
          "included),\nas biflect-diffraction's --gaussian-taper DB:DEG.");
    m.def("feed_pattern", &tabulatedFeed, py::arg("path"), py::kw_only(),
          py::arg("frequency_ghz") = py::none(), py::arg("time_convention") = "engineering",
          "A feed tabulated in a file (path a str, bytes or os.PathLike), as "
          "biflect-diffraction's\n--feed-pattern FILE: the program's table (angle, E-plane "
          "dB, H-plane dB and optionally\ntheir phases, one row a line), a TICRA .cut, a CST "
          "far-field export or a FEKO .ffe,\nrecognised by content. frequency_ghz chooses one "
          "of an .ffe file's frequencies, or is\nthe pattern's when the file gives none. "
          "time_convention: 'engineering', the file's phases\nexp(+jwt)'s, or 'physics', "
          "exp(-iwt)'s, conjugated (--feed-time-convention).");
}

}  // namespace biflect::python
