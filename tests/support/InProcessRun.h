#pragma once

#include "design/RunDesign.h"

#include <sstream>
#include <string>
#include <vector>

namespace crossover::test_support {

struct Outcome {
    int status;
    std::string out, err;
};

// The companion program run in-process on the arguments after its name; "@" in an argument
// stands for folder.
inline Outcome RunWith(std::vector<std::string> arguments, const std::string& folder = {}) {
    std::vector<std::string> words{"virir-design"};
    for (std::string& argument : arguments) {
        if (const auto at = argument.find('@'); at != std::string::npos) {
            argument.replace(at, 1, folder);
        }
        words.push_back(argument);
    }
    std::vector<const char*> argv;
    for (const std::string& word : words) {
        argv.push_back(word.c_str());
    }
    std::ostringstream out, err;
    const int status = design::RunDesign(static_cast<int>(argv.size()), argv.data(), {out, err});
    return {status, out.str(), err.str()};
}

// The four corners of the ordinary design, 300 Hz and 3 kHz, as one would type them, after the
// words given.
inline std::vector<std::string> WithOrdinaryCorners(std::vector<std::string> head,
                                                    std::vector<std::string> tail = {}) {
    for (const char* word :
         {"--high", "3000", "--mid-high", "300", "--mid-low", "3k", "--low", "300Hz"}) {
        head.emplace_back(word);
    }
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

} // namespace crossover::test_support
