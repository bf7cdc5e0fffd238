// The member order of a share list: the sample IDs of the file list it was
// made for, one per line in that order, after a title line beginning with
// '#'. velmora writes it beside the share list (SHARE.members) when it
// writes the sample-order form; trelvo compares it with its own file list,
// because the share list's label pairs name no member and are read by
// position. A share list without it (older runs, lists joined by hand) is
// used as before.
#ifndef FORMATS_SHAREMEMBERS_H
#define FORMATS_SHAREMEMBERS_H

#include <string>
#include <vector>

// The member-order file of a share list.
std::string share_members_path(const std::string& share_path);

// The file's text for these sample IDs.
std::string share_members_text(const std::vector<std::string>& sample_ids);

enum class ShareMembersStatus { Read, Absent, Malformed };

// Reads the file at path: Absent when there is none, Malformed (error names
// the file and the line) when a line holds other than one word.
ShareMembersStatus read_share_members(const std::string& path, std::vector<std::string>& sample_ids,
                                      std::string& error);

// Compares the order a share list was made for with a file list's sample
// IDs: empty when they are the same, otherwise the first difference in
// words ("line 3 of the file list names S4 where the share list has S3"),
// or the differing counts.
std::string share_members_difference(const std::vector<std::string>& made_for,
                                     const std::vector<std::string>& file_list);

#endif
