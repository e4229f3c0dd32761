// The standard streams of a program whose product is its files.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace biflect::support {

// Called first in main. A closed pipe or a file-size limit becomes a write error with its
// reason (SIGPIPE and SIGXFSZ are ignored), not a signal that ends the program unseen.
// A closed standard stream would lend its number to the first file opened and the
// screen would be written into it: each closed one is opened on /dev/null, read-only,
// so that writing it fails as writing a closed stream does.
void protectStandardStreams();

// Standard output when the files are what matters: a write that fails is said once on
// `err` ("PROGRAM: standard output cannot be written: Broken pipe") and later writes are
// dropped; the run goes on and its status does not change.
class Screen {
  public:
    Screen(std::ostream& out, std::ostream& err, std::string program);

    // Writes `text` and flushes it, so that a failure is met here.
    void write(std::string_view text);
    bool lost() const { return lost_; }

  private:
    std::ostream& out_;
    std::ostream& err_;
    std::string program_;
    bool lost_ = false;
};

}  // namespace biflect::support
