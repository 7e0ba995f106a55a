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
            "{\"type\":\"table\",\"rows\":[[\"a\",\"\"],[\"\\u0001\",\"x\xEF\xBF\xBD\"]]}]}");
  EXPECT_EQ(ql::docJson({}), R"({"type":"doc","blocks":[]})");
  EXPECT_EQ(ql::pptJson({12192000, 6858000, {{u"一", u"two"}, {}}, {{}, {u"note"}}, true}),
            "{\"type\":\"ppt\",\"W\":12192000,\"H\":6858000,\"slides\":[[\"\xE4\xB8\x80\",\"two\"],[]],"
            "\"notes\":[[],[\"note\"]],\"recovered\":true}");
  EXPECT_EQ(ql::errorJson("缺少 \"WordDocument\" 流"), "{\"error\":\"缺少 \\\"WordDocument\\\" 流\"}");
}
