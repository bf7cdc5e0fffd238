#include "Trelvo_Settings.h"

#include <cstdio>
#include <cstring>

#include "TextFile.h"

namespace {

enum class Option {
  Platform, Share, FileList, ParaFile, OutFile, CallCnv, NoNormal,
  ChrId, BafMax, AllState, Pi, Lam, Start, End, Threads, None
};

struct OptionWord {
  const char* word;
  Option option;
  bool takes_value;
};

// In matching order: the first option word that begins the argument wins.
const OptionWord kOptions[] = {
    {"-platform", Option::Platform, true}, {"-share", Option::Share, true},
    {"-filelist", Option::FileList, true}, {"-parafile", Option::ParaFile, true},
    {"-outfile", Option::OutFile, true},   {"-callcnv", Option::CallCnv, false},
    {"-NOnormal", Option::NoNormal, false}, {"-chrid", Option::ChrId, true},
    {"-bafMax", Option::BafMax, false},    {"-allstate", Option::AllState, false},
    {"-PI", Option::Pi, true},             {"-lam", Option::Lam, true},
    {"-sta", Option::Start, true},         {"-end", Option::End, true},
    {"-threads", Option::Threads, true},
};

const OptionWord* match_option(const char* word) {
  for (const OptionWord& o : kOptions)
    if (std::strncmp(word, o.word, std::strlen(o.word)) == 0) return &o;
  return nullptr;
}

void apply(TrelvoSettings& s, Option option, const char* value) {
  switch (option) {
    case Option::Platform: s.PLATFORM = true; s.Platform = word_to_int(value); break;
    case Option::Share: s.SHARE_LIST = true; s.share_path = value; break;
    case Option::FileList: s.FILE_LIST = true; s.filelist_path = value; break;
    case Option::ParaFile: s.PARA_FILE = true; s.para_path = value; break;
    case Option::OutFile: s.OUT_FILE = true; s.out_path = value; break;
    case Option::CallCnv: s.CALL_CNV = true; break;
    case Option::NoNormal: s.NO_NORMALIZATION = true; s.nonormal = 1; break;
    case Option::ChrId: s.CHRID = true; s.chromosome = word_to_int(value); break;
    case Option::BafMax: s.BAFMAX = true; break;
    case Option::AllState: s.ALLSTATE = true; break;
    case Option::Pi: s.PI_FG = true; s.PI = word_to_real(value); break;
    case Option::Lam: s.LAM_FG = true; s.lam = word_to_real(value); break;
    case Option::Start: s.SUBJECT_STA = true; s.StartSubject = word_to_int(value); break;
    case Option::End: s.SUBJECT_END = true; s.EndSubject = word_to_int(value); break;
    case Option::Threads: s.THREADS = true; s.threads = word_to_int(value); break;
    case Option::None: break;
  }
}

std::string real_text(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%g", value);
  return buffer;
}

}  // namespace

bool parse_trelvo_command(int argc, const char* const* argv, TrelvoSettings& s) {
  s = TrelvoSettings();
  s.command = argc > 0 ? argv[0] : "";
  s.argument_count = argc > 0 ? argc - 1 : 0;
  for (int i = 1; i < argc; ++i) {
    s.command += ' ';
    s.command += argv[i];
    const OptionWord* o = match_option(argv[i]);
    if (!o) continue;
    if (!o->takes_value) {
      apply(s, o->option, nullptr);
      continue;
    }
    if (i + 1 >= argc) {
      s.option_without_value = argv[i];
      break;
    }
    apply(s, o->option, argv[++i]);
  }
  return s.CALL_CNV && s.SHARE_LIST && s.FILE_LIST && s.OUT_FILE && s.option_without_value.empty();
}

void complete_trelvo_settings(TrelvoSettings& s) {
  if (s.out_path.empty()) s.out_path = "TEMP";

  if (!s.PLATFORM || s.Platform == 0) s.map_path = "./configfile/Illumina.550k.pfb";
  else if (s.Platform == 1) s.map_path = "./configfile/Illumina.610k.pfb";
  else if (s.Platform == 2) s.map_path = "./configfile/Illumina.660k.pfb";
  else s.map_path.clear();

  if (!s.CHRID || s.chromosome > 23 || s.chromosome < 1) s.chromosome = 0;
  if (!s.SUBJECT_STA) s.StartSubject = 1;
  if (!s.SUBJECT_END) s.EndSubject = 1000000;
  s.baf_max = s.BAFMAX ? 1 : 0;
  s.all_states = s.ALLSTATE ? 1 : 0;
  // Written as negations so that a value that is not a number falls back too.
  if (!s.PI_FG || !(s.PI >= 0 && s.PI <= 1)) s.PI = 0.001;
  if (!s.LAM_FG || !(s.lam >= 0 && s.lam <= 100)) s.lam = 8;
  if (!s.THREADS || s.threads < 0) s.threads = 1;
}

std::string rejection_text(const TrelvoSettings& s) {
  std::string text = "\nBad Command: " + s.command + "\t with: " + std::to_string(s.argument_count);
  text += s.argument_count <= 1 ? " argument." : " arguments.";
  text += "\n\n";
  return text;
}

std::string usage_text(const std::string& program) {
  std::string text = "usage: " + program + "  <argu (optional)>\n";
  text +=
      "argu:\n"
      "\t1. Platform   \n"
      "\t< -platform >\tThere are three platforms:      \n"
      "\t\t 0 \tIllumina.550K (Default Platform)\n"
      "\t\t 1 \tIllumina.610K\n"
      "\t\t 2 \tIllumina.660K\n"
      "\t2. CNV Calling\n"
      "\t-share       \tSharelist with Chr_ID, StartSNP, EndSNP, (hap1, hap2)_1,...,(hap1, hap2)_n\n"
      "\t-filelist    \tFilelist with File_Name, sample_ID.\n"
      "\t-parafile    \tParameter file with LRR Mean, LRR Std, BAF Std\n"
      "\t< -chrid >    \tCall CNV on one chromosome.\n"
      "\t3. Out File   \n"
      "\t-outfile     \tOut file.\n"
      "\n";
  return text;
}

std::string platform_line(const TrelvoSettings& s) {
  if (!s.PLATFORM) return "Using Default Platform: Illumina 550k.\n";
  switch (s.Platform) {
    case 0: return "Data is come from Platform: Illumina 550k.\n";
    case 1: return "Data is come from Platform: Illumina 610k.\n";
    case 2: return "Data is come from Platform: Illumina 660k.\n";
    default: return std::string();
  }
}

std::string chromosome_line(const TrelvoSettings& s) {
  if (s.chromosome == 0) return "\nCalling CNV on all chromosomes.\n";
  return "\nCalling CNV on chromosomes " + std::to_string(s.chromosome) + ".\n";
}

std::string settings_line(const TrelvoSettings& s) {
  return "\n" + std::to_string(s.chromosome) + " " + std::to_string(s.StartSubject) + " " +
         std::to_string(s.EndSubject) + " " + s.map_path + " " + s.share_path + " " +
         s.filelist_path + " " + std::to_string(s.baf_max) + " " + std::to_string(s.all_states) +
         " " + real_text(s.PI) + " " + real_text(s.lam) + " " + s.para_path + " " + s.out_path;
}
