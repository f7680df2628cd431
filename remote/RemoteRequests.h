// The commands of the JSON request server: REMREP_Do reads the "CMD" member
// of a request and carries out the command under the application lock; the
// generator settings talk to the receiver outside it and take the lock only
// for the test point's fields. An empty reply means no reply is sent.
#pragma once

#include <jansson.h>

#include <functional>
#include <string>

int REMREP_Initialize();
// Parses request and runs its command; the reply is emptied first.
int REMREP_Do(const std::string& request, std::string* reply);

int REMREP_Get_Int(const json_t* request, std::string* reply);
int REMREP_Get_Double(const json_t* request, std::string* reply);
int REMREP_Get_String(const json_t* request, std::string* reply);
int REMREP_CMD_MakeGraph(const json_t* request, std::string* reply);
// Draws the graph file input (a device path) into the PNG file output.
int REMREP_GenerateGraph_RVF(const std::string& input, const std::string& output);

// The distance screen's requests: "DTX-Do", "DTX-Get", "DTX-GetGraph",
// "DTX-GetSettings", "DTX-SetSettings". Run without the application lock (the
// screen takes it); a second "StartSweep" while a sweep runs replies "Busy".
int REMREP_DTX(const std::string& cmd, const json_t* request, std::string* reply);
int REMREP_RPT_Get_Int(const json_t* request, std::string* reply);
int REMREP_RPT_Do(const json_t* request, std::string* reply);
int REMREP_RPT_AddNewSector(const json_t* request, std::string* reply);
// "RPT-Do" "SiteInfo": fills the report's site record from the optional
// "Company", "Site" and "Tech" members and the instrument's identity, marks
// the report started and changed. No reply; -1 when the report editor runs
// (nothing changes).
int REMREP_RPT_SiteInfo(const json_t* request, std::string* reply);

// The folder that graph files named by a client must stay in.
extern const char* const REMREP_ClientFolder;
