#include "design/RunDesign.h"

#include <iostream>

int main(int argc, char** argv) {
    return crossover::design::RunDesign(argc, argv, {std::cout, std::cerr});
}
