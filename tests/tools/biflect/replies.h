// A dialogue over typed text, or over an answer file holding the text.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "biflect/dialogue.h"

namespace biflect {

struct Replies {
    explicit Replies(const std::string& typed) : keyboard(typed), io(keyboard, screen, errors) {}
    std::istringstream keyboard;
    std::ostringstream screen, errors;
    Dialogue io;
};

struct AnswerFile : Replies {
    explicit AnswerFile(const std::string& text) : Replies("") {
        name = "dialogue_test_" + std::to_string(::getpid()) + ".ans";
        std::ofstream(name, std::ios::binary) << text;
        io.openAnswerFile(name);
    }
    ~AnswerFile() { std::remove(name.c_str()); }
    std::string name;
};

}  // namespace biflect
