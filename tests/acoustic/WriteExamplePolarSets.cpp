// Writes the synthetic drivers as polar sets: each a rigid piston on a baffle (tweeter 13 mm,
// mid-range 45 mm, woofer 110 mm in radius), one FRD file with phase for every 10 degrees of
// both planes, into FOLDER/tweeter, FOLDER/midrange and FOLDER/woofer.
//   write-example-polar-sets FOLDER

#include "tests/acoustic/SyntheticDrivers.h"

#include <exception>
#include <filesystem>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: write-example-polar-sets FOLDER\n";
        return 2;
    }
    try {
        namespace t = crossover::test_support;
        const std::filesystem::path folder = argv[1];
        for (const auto& [driver, radius] :
             {std::pair{&t::Tweeter(), 0.013}, std::pair{&t::MidRange(), 0.045},
              std::pair{&t::Woofer(), 0.11}}) {
            t::WritePistonPolarSet(folder / driver->name, *driver, radius);
            std::cout << (folder / driver->name).string() << '\n';
        }
    } catch (const std::exception& e) {
        std::cerr << "write-example-polar-sets: " << e.what() << '\n';
        return 2;
    }
    return 0;
}
