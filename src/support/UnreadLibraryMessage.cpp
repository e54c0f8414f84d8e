// The text the library's failure messages are replaced with (see StringInstance.h). It
// has a file of its own so that no file calling the library sees it as a constant and
// checks it as a format.
const char kUnreadLibraryMessage[] = "";
