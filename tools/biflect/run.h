// tools/biflect: biflect, the question-and-answer front end: the line reader, the run
// state, the task menu and, in stages/, one file per stage; its fields are formatted by
// the support layer. Uses every physics library; none of them uses it.
//
// The state of one run, owned by the driver and created fresh for each run.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "biflect/dialogue.h"
#include "geometry/feed_table.h"
#include "illumination/feed_model.h"
#include "illumination/loss_sweep.h"
#include "pattern/far_field.h"

namespace biflect {

struct Run {
    Run(std::istream& keyboard, std::ostream& screen, std::ostream& errors)
        : io(keyboard, screen, errors) {}

    Dialogue io;                     // reply source, screen and report file
    GeneralizedReflector reflector;  // replaced at each reflector entry
    DualDesign design;               // set by task 0; tasks 1 and 2 sweep one position
    FeedTable table;                 // aperture-to-feed table of the last particular design
    ApertureGrid grid;               // built when the illumination step begins
    Illumination feed;               // what the last feed computation left
    LossSweep sweep;                 // the last loss sweep
    PatternTables pattern;           // the last far-field pattern
    int task = 0;
};

// One whole run: start-up, reflector entry and the task menu until task 4. Returns the
// process exit status: 0 after task 4, 1 after a fatal dialogue error. An `answerFile`
// stands for y and its name typed at start-up.
int runBiflect(std::istream& keyboard, std::ostream& screen, std::ostream& errors,
               const std::optional<std::string>& answerFile = std::nullopt);

}  // namespace biflect
