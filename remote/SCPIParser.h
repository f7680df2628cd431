// The SCPI parser and the command table's search: a command line becomes a
// normalised header (each word replaced by the first standard token it
// begins with), a mode (query or set) and an argument, and the header is
// looked up, exactly and with letter case significant, in SPCI_Commands.
#pragma once

#include <string>

// One command in flight; the server thread keeps one for the whole run.
struct _RX_Message_ {
    std::string received;        // the line as read, without its terminator
    std::string header;          // normalised header
    char mode = 0;               // 1 query, 2 set or command
    std::string argument;        // the text after the first blank
    int parameter = 0;           // the matched row's parameter code
    const char* format = "";     // the matched row's reply format
    std::string reply;           // the handler's reply bytes, sent as they are; empty: none
    bool badHeader = false;      // a character or word no header can hold
};

using SCPI_Handler = int (*)(_RX_Message_*);

// A row's name may also be reached with "SENS:" before it.
constexpr bool SCPI_SENS_OPTIONAL = true;

struct SCPI_Command {
    const char* name;        // full normalised header; "" ends the table
    SCPI_Handler set;        // mode 2
    SCPI_Handler query;      // mode 1
    int parameter;
    const char* format;
    bool sensOptional = false;  // "SENS:" + name reaches the row too
};

// The standard tokens, in search order; ended by "".
extern const char SCPI_TokenList[][10];
// The command table (remote/SCPICommands.cpp), ended by a row with name "".
extern const SCPI_Command SPCI_Commands[];
// Number of rows before the closing row.
int SCPI_CommandCount();
// Whether header names the row (with or without its optional "SENS:").
bool SCPI_RowMatches(const SCPI_Command& row, const std::string& header);

// Longest header word; a longer word matches no row.
constexpr size_t SCPI_MaxWord = 99;

// 0 and the token in out when a token is a prefix of node, else -1 with out
// left alone.
int SCPI_GetStdToken(const std::string& node, std::string& out);
// Fills header, mode and argument from the received line. 0.
int SCPI_Pars(_RX_Message_* message);
// Empties the reply and runs the row's handler for the message's mode: its
// result, or -1 when no row matched (the command-error box is shown) or the
// row has no handler for the mode (nothing happens).
int SCPI_ExecCommand(_RX_Message_* message);
// One received line carried out: SCPI_Pars, then SCPI_ExecCommand. The
// reply is left in message->reply. ExecCommand's result.
int SCPI_Process(_RX_Message_* message);
// Shows the command-error box with the received line. 0.
int SCPI_Command_Error(_RX_Message_* message);
