/*
 * Loads the instrument objects before the JSON server starts; a failed assertion skips the
 * remaining steps.
 */
#include "JsonRig.h"

#include "remote/JsonServer.h"

void JsonRig::SetUp()
{
    ASSERT_TRUE(sim.ok()) << sim.why();
    ASSERT_EQ(objects.Load(301), 0);
    ASSERT_EQ(REPSERV_Initialize(0), 0);
    port = REPSERV_Port();
    ASSERT_GT(port, 0);
}

void JsonRig::TearDown()
{
    REPSERV_Shutdown();
}
