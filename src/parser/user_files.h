// The data files that a scene reads and writes: #fopen, #fclose, #read and #write.
#pragma once

namespace halcyra {

void Parse_Fopen();
void Parse_Fclose();
void Parse_Read();
void Parse_Write();

/// Closes the file whose identifier is the current token, and removes that identifier.
void close_current_file();

/// Closes the files that the scene left open. It is an error when one could not be written.
void Close_User_Files();

/// The same without complaint, for the way out after an error.
void Abandon_User_Files();

} // namespace halcyra
