// The folder a program writes its files into. One run at a time holds it, and every file
// is written whole under a temporary name and then renamed into place, so that a run that
// fails, is interrupted or is killed leaves each file as it was or complete.
#pragma once

#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace biflect::support {

// A folder or file that cannot be written. what() is the one-line diagnostic the program
// prints after its name, e.g. `cannot write "out/a.csv": No space left on device`.
struct OutputError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class OutputFolder {
  public:
    // Creates the folder `path` with its parents when it is missing, and holds it for this
    // run until destroyed. Throws OutputError when the path exists and is not a folder,
    // cannot be created or opened, or another running program holds it; the folder is then
    // left as it was. On a file system without locks the folder is used unlocked. Stale
    // temporary files of a killed run are removed once the folder is held.
    explicit OutputFolder(const std::string& path);
    // Lets the folder go; a folder this run created and wrote nothing into is removed.
    ~OutputFolder();
    OutputFolder(const OutputFolder&) = delete;
    OutputFolder& operator=(const OutputFolder&) = delete;

    // The folder as named to the constructor.
    const std::string& path() const { return path_; }
    // "FOLDER/NAME", as diagnostics name a file of the folder.
    std::string pathOf(std::string_view name) const;

    // Writes `text` as the file `name` (no '/') of the folder: into a new temporary file,
    // every write and the closing checked, then renamed over whatever stood under that
    // name (a symbolic link is replaced, never written through). Throws OutputError
    // naming the file and the system's reason; the temporary file is then gone and the
    // file under `name` is as it was.
    void write(std::string_view name, std::string_view text);

    // Removes the file `name` when it is there. Throws OutputError when it cannot.
    void remove(std::string_view name);

    // The names of the entries of the folder that are not folders, sorted.
    std::vector<std::string> fileNames() const;

    // Removes the files of the folder that `ours` names as this program's and that this
    // run has not written (an earlier run's, for inputs no longer asked for), and returns
    // their names, sorted. Nothing else is touched. Throws OutputError when one cannot go.
    std::vector<std::string> removeEarlierFiles(const std::function<bool(std::string_view)>& ours);

  private:
    std::string path_;
    int fd_ = -1;           // the open folder, locked unless the file system has no locks
    bool created_ = false;  // this run made the folder
    bool written_ = false;  // a file has been renamed into place
    std::set<std::string> writtenNames_;
};

// The name the temporary file of `name` has while this process writes it; a run that is
// killed leaves it behind, and the next run that holds the folder removes it.
std::string temporaryName(std::string_view name, long processId);

// Whether an entry of the folder is a temporary file left by some run.
bool isTemporaryName(std::string_view entry);

}  // namespace biflect::support
