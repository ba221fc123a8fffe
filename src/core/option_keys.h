// The keys under which options are set. Switches and INI files both end here.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace halcyra {

// clang-format off
enum class Option_Id {
    All_Console, All_File, Antialias_Depth, Antialias, Antialias_Threshold, Bounding, Bounding_Threshold, Buffer_Output,
    Buffer_Size, Clock, Continue_Trace, Create_Ini, Cyclic_Animation, Debug_Console, Debug_File, Display, Display_Gamma,
    Draw_Vistas, End_Column, End_Row, Fatal_Console, Fatal_Error_Command, Fatal_Error_Return, Fatal_File, Field_Render,
    Output_to_File, Output_File_Type, Final_Clock, Final_Frame, Height, Histogram_Name, Histogram_Grid_Size,
    Histogram_Type, Initial_Clock, Initial_Frame, Input_File_Name, Jitter_Amount, Jitter, Library_Path, Light_Buffer,
    Odd_Field, Output_Alpha, Output_File_Name, Palette, Pause_When_Done, Post_Frame_Command, Post_Frame_Return,
    Post_Scene_Command, Post_Scene_Return, Preview_End_Size, Preview_Start_Size, Pre_Frame_Command, Pre_Frame_Return,
    Pre_Scene_Command, Pre_Scene_Return, Quality, Radiosity, Remove_Bounds, Render_Console, Render_File,
    Sampling_Method, Split_Unions, Start_Column, Start_Row, Statistic_Console, Statistic_File, Subset_End_Frame,
    Subset_Start_Frame, Test_Abort_Count, Test_Abort, User_Abort_Command, User_Abort_Return, Verbose, Version,
    Video_Mode, Vista_Buffer, Warning_Console, Warning_File, Width, Bits_Per_Color, Bits_Per_Colour, Include_Ini,
};
// clang-format on

/// The option that a word names, in any case.
std::optional<Option_Id> find_option(std::string_view key);

void Apply_Option(Option_Id id, std::string_view value);

/// The text of an INI file that sets every option to its current value.
std::string options_as_ini_text();

} // namespace halcyra
