/*
 * Checks the JSON text built from reader results. docJson writes the blocks and the character
 * looks that their runs share, pptJson writes slide text, notes, drawn shapes and pictures, and
 * errorJson wraps a message.
 */
#include "ql/json_output.hpp"

#include <gtest/gtest.h>

using ql::DocBlock;

TEST(JsonOutput, MirrorsThePageObjectsAndEscapesText) {
  const std::vector<DocBlock> blocks{
      {DocBlock::Type::Paragraph, u"say \"hi\"\\ \t中\U0001F600", {}},
      {DocBlock::Type::Table, {}, {{u"a", u""}, {u"\x01", std::u16string{u'x', char16_t(0xD800)}}}},
  };
  EXPECT_EQ(ql::docJson(blocks),
            "{\"type\":\"doc\",\"blocks\":[{\"type\":\"p\",\"text\":\"say \\\"hi\\\"\\\\ \\u0009\xE4\xB8\xAD\xF0\x9F\x98\x80\"},"
            "{\"type\":\"table\",\"rows\":[[\"a\",\"\"],[\"\\u0001\",\"x\xEF\xBF\xBD\"]]}],\"looks\":[]}");
  EXPECT_EQ(ql::docJson({}), R"({"type":"doc","blocks":[],"looks":[]})");
  // Runs name their look by index and give their length; a look shared by runs is written once.
  ql::CharFormat bold{u"Arial", u"", 24, true};
  bold.color = 0xFF0000;
  DocBlock formatted{DocBlock::Type::Paragraph, u"𝐀b c", {}, {}, {{u"𝐀b", bold}, {u" ", {}}, {u"c", bold}}};
  formatted.para.style = u"Heading 1";
  formatted.para.outline = 1;
  formatted.para.align = 1;
  formatted.para.firstLine = -360;
  // Run lengths count UTF-16 units: the bold A is a surrogate pair, so "𝐀b" is 3 and the runs read
  // look 0 for 3, look 1 for 1, look 0 for 1; the default look writes only hps 20.
  EXPECT_EQ(ql::docJson({formatted}),
            R"({"type":"doc","blocks":[{"type":"p","text":"𝐀b c","style":"Heading 1","outline":1,"align":1,)"
            R"("first":-360,"runs":[0,3,1,1,0,1]}],"looks":[{"hps":24,"font":"Arial","b":true,"color":"#FF0000"},{"hps":20}]})");
  EXPECT_EQ(ql::pptJson({12192000, 6858000, {{u"一", u"two"}, {}}, {{}, {u"note"}}, true}),
            "{\"type\":\"ppt\",\"W\":12192000,\"H\":6858000,\"slides\":[[\"\xE4\xB8\x80\",\"two\"],[]],"
            "\"notes\":[[],[\"note\"]],\"recovered\":true,\"drawings\":[],\"pictures\":[]}");
  ql::PptContent drawn{100, 200, {{}}, {{}}, false, {}, {{"png", {1, 2, 3, 4}}}};
  ql::DrawnShape shape{1, 2, 3, 4, 3, 0x00FF80, std::nullopt, {{u"标题", 'c', 24, true, false, false, 0x102030}}, 0, 't', true};
  drawn.drawings.push_back({0xFFFFFF, {shape}});
  // The shape's nullopt line is written as null, the alignment and placeholder chars as one-letter
  // strings, and the picture bytes 1, 2, 3, 4 as base64 AQIDBA==.
  EXPECT_EQ(ql::pptJson(drawn),
            "{\"type\":\"ppt\",\"W\":100,\"H\":200,\"slides\":[[]],\"notes\":[[]],\"recovered\":false,"
            "\"drawings\":[{\"bg\":\"#FFFFFF\",\"shapes\":[{\"x\":1,\"y\":2,\"cx\":3,\"cy\":4,\"type\":3,"
            "\"fill\":\"#00FF80\",\"line\":null,\"pic\":0,\"ph\":\"t\",\"master\":true,\"paras\":[{\"text\":"
            "\"\xE6\xA0\x87\xE9\xA2\x98\",\"align\":\"c\",\"size\":24,\"bold\":true,\"italic\":false,"
            "\"underline\":false,\"color\":\"#102030\"}]}]}],\"pictures\":[{\"kind\":\"png\",\"data\":\"AQIDBA==\"}]}");
  EXPECT_EQ(ql::errorJson("缺少 \"WordDocument\" 流"), "{\"error\":\"缺少 \\\"WordDocument\\\" 流\"}");
}
