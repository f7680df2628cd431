// A JSON server test fixture: a device root, the simulator, the instrument
// objects of model 301 and the JSON server on a free port.
#pragma once

#include "HwSim.h"
#include "InstrumentObjects.h"
#include "TestRoot.h"

#include <gtest/gtest.h>

class JsonRig : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    TestRoot root;
    HwSim sim;
    InstrumentObjects objects;
    int port = 0;
};
