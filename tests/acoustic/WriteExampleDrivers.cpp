// Writes the synthetic drivers that the project ships under examples/: each analytic driver as an
// FRD file with its phase and as one with its level alone.
//   write-example-drivers FOLDER

#include "tests/acoustic/SyntheticDrivers.h"

#include <exception>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: write-example-drivers FOLDER\n";
        return 2;
    }
    try {
        for (const auto* driver :
             {&crossover::test_support::Woofer(), &crossover::test_support::MidRange(),
              &crossover::test_support::Tweeter()}) {
            for (const bool withPhase : {true, false}) {
                std::cout << crossover::test_support::WriteFrd(argv[1], *driver, withPhase).string()
                          << '\n';
            }
        }
    } catch (const std::exception& e) {
        std::cerr << "write-example-drivers: " << e.what() << '\n';
        return 2;
    }
    return 0;
}
