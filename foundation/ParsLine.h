// Tokenizer of hardware-server replies and the shared word store it fills.
// The store is shared by every exchange: hold CLIENT_Lock() (Client.h) while
// parsing and until the words needed are copied out.
#pragma once

#include <cstddef>

enum {
    PARS_MaxWords = 50,       // word pointers stored
    PARS_ArgArraySize = 1100, // bytes of the word text area
};

extern int PARS_argc;                         // words of the last parsed text
extern char* PARS_argv[PARS_MaxWords];        // pointers into PARS_argArray
extern char PARS_argArray[PARS_ArgArraySize]; // the words, each zero-terminated

// Splits text in place at blanks and line feeds only (carriage returns and
// tabs belong to the words; runs of separators give no empty words), copies
// each word into PARS_argArray and stores a pointer to the copy in words.
// At most PARS_MaxWords pointers are stored (and only words that fit into the
// text area); further words are counted. Sets *count and returns it.
int PARS_ParsLine(char* text, int* count, char** words);

// Removes trailing blanks in place; leading blanks stay. Returns 0.
int PARS_RemoveLeadingTrailingWS(char* text);

// Parses "verb:argument". Trailing blanks are removed; the verb code is
// "get" 1, "set" 2, "do" 3, "raw" 4, anything else 5 (returns 102). No ":"
// or a verb longer than 20 characters returns 101. Otherwise the argument
// (trailing blanks removed) is copied to argument, a buffer of size bytes, and
// 0 is returned; 103 when it does not fit (argument then holds "").
int PARS_SQLParsRequest(char* text, int* verb, char* argument, size_t size);
// The same with an argument buffer that holds as many bytes as text.
int PARS_SQLParsRequest(char* text, int* verb, char* argument);
