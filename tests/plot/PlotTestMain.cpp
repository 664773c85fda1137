// The plot tests draw text, which needs a running QGuiApplication, on the platform a picture
// command chooses for itself.

#include "plot/GuiPlatform.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

int main(int argc, char* argv[]) {
    testing::InitGoogleTest(&argc, argv);
    crossover::plot::EnsureGuiPlatform();
    QGuiApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
