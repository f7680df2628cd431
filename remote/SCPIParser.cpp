/*
 * Takes a received line to its handler by way of the message record. SCPI_Pars must run first,
 * since SCPI_ExecCommand relies on the header, mode and bad-header mark it leaves; SCPI_Process
 * keeps that order. The record is reused from line to line, so each stage resets the fields it
 * fills.
 */
#include "remote/SCPIParser.h"

#include "remote/RemoteMenu.h"

#include <cstring>

// The first prefix found wins, so a token that begins a later one would hide it. Row names must
// use the shortened words: a row spelled "FREQUENCY" could not be reached.
const char SCPI_TokenList[][10] = {
    "SENS", "PIM", "FREQ", "F1", "F2", "AUT", "IMD", "ORD", "OUTP", "TEST", "DUR", "CONF",
    "SET", "INIT", "MEAS", "NOIS", "*IDN", "DTX", "CAB", "NAM", "LOSS", "ANT", "VEL", "DIST",
    "",
};

namespace {

bool isLetterOrDigit(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

}  // namespace

int SCPI_CommandCount()
{
    int n = 0;
    while (SPCI_Commands[n].name[0] != '\0')
        ++n;
    return n;
}

bool SCPI_RowMatches(const SCPI_Command& row, const std::string& header)
{
    if (header == row.name)
        return true;
    return row.sensOptional && header.size() > 5 && header.compare(0, 5, "SENS:") == 0
        && header.compare(5, std::string::npos, row.name) == 0;
}

int SCPI_GetStdToken(const std::string& node, std::string& out)
{
    for (int i = 0; SCPI_TokenList[i][0] != '\0'; ++i) {
        const size_t len = strlen(SCPI_TokenList[i]);
        if (node.compare(0, len, SCPI_TokenList[i]) == 0) {
            out = SCPI_TokenList[i];
            return 0;
        }
    }
    return -1;
}

int SCPI_Pars(_RX_Message_* m)
{
    m->header.clear();
    m->argument.clear();
    m->mode = 0;
    m->badHeader = false;

    const std::string& line = m->received;
    size_t i = 0;
    if (!line.empty() && line[0] == '*') {
        m->header = "*";
        i = 1;
    } else if (!line.empty() && line[0] == ':') {
        i = 1;
    }

    std::string word;
    auto closeWord = [&] {
        if (word.size() > SCPI_MaxWord)
            m->badHeader = true;
        // Passing word as both input and output works because out is written only after the last
        // comparison. The length was tested before this shortening, so an overlong word starting
        // with "FREQ" is still refused.
        SCPI_GetStdToken(word, word);
        m->header += word;
        word.clear();
    };
    for (; i < line.size(); ++i) {
        const char c = line[i];
        if (isLetterOrDigit(c)) {
            word.push_back(c);
        } else if (c == ':') {
            closeWord();
            m->header.push_back(':');
        } else if (c == '?') {
            closeWord();
            m->mode = 1;
            return 0;
        } else if (c == ' ') {
            closeWord();
            m->argument = line.substr(i + 1);
            m->mode = 2;
            return 0;
        } else {
            // No header holds it: the command is refused as unknown.
            m->badHeader = true;
        }
    }
    closeWord();
    m->mode = 2;
    return 0;
}

int SCPI_ExecCommand(_RX_Message_* m)
{
    // Without this, a set command would leave the previous query's reply in the record.
    m->reply.clear();
    const SCPI_Command* row = nullptr;
    if (!m->badHeader) {
        // An empty header stops at the closing row unmatched, so an empty line ends in the error
        // box.
        for (const SCPI_Command* r = SPCI_Commands; r->name[0] != '\0'; ++r) {
            if (SCPI_RowMatches(*r, m->header)) {
                row = r;
                break;
            }
        }
    }
    if (!row) {
        SCPI_Command_Error(m);
        return -1;
    }
    m->parameter = row->parameter;
    m->format = row->format;
    const SCPI_Handler handler = m->mode == 1 ? row->query : row->set;
    if (!handler)
        return -1;
    return handler(m);
}

int SCPI_Process(_RX_Message_* m)
{
    SCPI_Pars(m);
    return SCPI_ExecCommand(m);
}

int SCPI_Command_Error(_RX_Message_* m)
{
    RemoteMenu::DisplaySCPICommandError(m->received.c_str());
    return 0;
}
