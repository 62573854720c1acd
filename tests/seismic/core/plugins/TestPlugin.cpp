// A small calculation plug-in for the manager tests; the variant is chosen at build time.
#include "MDPluginABI.h"

#include <string>

// C linkage and default visibility keep the plain function names in the library's symbol table,
// where a host can look them up.
#define EXPORT extern "C" __attribute__((visibility("default")))

namespace
{

std::u16string answer;
uint32_t lastKey = 0;

// The caller gets a pointer into answer, so the text lasts only until the next call of GetManagers
// or LoadFile. The length counts 16-bit units, not bytes.
const char16_t *give(const std::u16string &text, int32_t *length)
{
  answer = text;
  *length = int32_t(answer.size());
  return answer.data();
}

// A negative index fills all rows, any other only its own: for in[0] = {1, 2, 3}, index -1 writes
// 2, 4, 6 and index 1 writes just out[1] = 4. Without a first input column it fails and writes
// nothing.
bool twice(void *, int32_t index, int32_t count, PMDDataList in, PMDCalcMethodData, PMDCalcMethodData out)
{
  if (!in[0])
    return false;
  for (int32_t r = 0; r < count; ++r)
    if (index < 0 || index == r)
      out[r] = 2 * in[0][r];
  return true;
}

// -16 is 0xFFFFFFF0 as a signed number, the ID of Depth. Static storage keeps the list valid after
// CalcMethodGetter returns.
const int32_t twiceParents[] = {-16};

} // namespace

#ifndef PLUGIN_nogm
EXPORT const char16_t *GetManagers(int32_t *length)
{
#if defined(PLUGIN_badxml)
  return give(u"<Managers><Manager", length);
#elif defined(PLUGIN_twin)
  return give(u"<Root><Manager ID=\"FFFFFE00\" Name=\"One\"><Calc_Method>1</Calc_Method></Manager>"
              u"<Manager ID=\"FFFFFD00\" Name=\"Two\"><Calc_Method>2</Calc_Method></Manager></Root>",
              length);
#elif defined(PLUGIN_dup)
  // The manager ID is the one the default variant uses for its Test manager.
  return give(u"<Root><Manager ID=\"FFFFFF00\" Name=\"Copy\"><Calc_Method>5</Calc_Method></Manager></Root>",
              length);
#else
  return give(u"<Anything><Manager ID=\"FFFFFF00\" Name=\"Test\"><Calc_Method>00401A2C</Calc_Method>"
              u"<Filters><Filter><Name>Test "
              u"files</Name><Extensions>1<Item>.tst</Item></Extensions></Filter></Filters>"
              u"<Objects>"
              u"<Info ID=\"FFFFFFF0\" Name=\"Depth\"><Object_Type>Native</Object_Type><Shortcut>D</Shortcut>"
              u"<Variable>d</Variable></Info>"
              u"<Info ID=\"FFFFFFE0\" Name=\"Twice\"><Object_Type>Calc</Object_Type><Shortcut>T</Shortcut>"
              u"<Variable>t</Variable></Info>"
              u"<Info ID=\"FFFFFFD0\" Name=\"Lost\"><Object_Type>Calc</Object_Type><Shortcut>L</Shortcut>"
              u"<Variable>l</Variable></Info>"
              u"</Objects></Manager>"
              u"<Manager ID=\"FFFFFE80\" Name=\"Skipped\"><Calc_Method>0</Calc_Method></Manager></Anything>",
              length);
#endif
}
#endif

EXPORT void CalcMethodGetter(uint32_t key, int32_t id, int32_t *parentsCount, const int32_t **parents,
                             int32_t *variablesCount, const MDPluginText **variables, TMDCalcMethod *result)
{
  lastKey = key;
  *result = TMDCalcMethod();
  // -32 is 0xFFFFFFE0, the ID of Twice. For other ids, such as that of Lost, the result stays
  // empty and the counts and lists are left untouched.
  if (id != -32)
    return;
  result->Code = &twice;
  *parentsCount = 1;
  *parents = twiceParents;
  *variablesCount = 0;
  *variables = nullptr;
}

EXPORT uint32_t LastKey()
{
  return lastKey;
}

// Returns 0 to accept and -1 to refuse. The comparison is case-sensitive, and a bare ".tst" is too
// short to pass.
EXPORT int32_t SupportsFile(const char16_t *fileName)
{
  const std::u16string name(fileName);
  return name.size() > 4 && name.substr(name.size() - 4) == u".tst" ? 0 : -1;
}

// The file itself is not opened; its name is only placed in the answer, once for the whole and
// once in the second block.
EXPORT const char16_t *LoadFile(const char16_t *fileName, int32_t *length, int32_t *result)
{
  *result = 0;
  const std::u16string name(fileName);
  return give(
      u"<File_Data><File_Name File_Type=\"Text\">" + name +
          u"</File_Name><Blocks>"
          u"<Block ID=\"FFFF0000\" Name=\"first\"><Values_Count>1</Values_Count></Block>"
          u"<Other/>"
          u"<Block ID=\"FFFE0000\" Name=\"second\"><File_Name>" +
          name +
          u"</File_Name><Values_Count>3</Values_Count><Objects>"
          u"<Object ID=\"FFFFFFF0\" Name=\"Depth\"><Data>1\r\n2\r\n3\r\n</Data></Object>"
          u"</Objects></Block></Blocks>"
          u"<Sections><Section Name=\"Header\"><From_Line>0</From_Line></Section></Sections></File_Data>",
      length);
}
