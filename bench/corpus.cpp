#include "bench/corpus.h"

namespace tidewick::bench {
namespace {

// splitmix64: fixed arithmetic, so every platform draws the same numbers.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }
    // low..high inclusive.
    int Between(int low, int high) { return low + static_cast<int>(Next() % static_cast<std::uint64_t>(high - low + 1)); }
    bool Chance(int percent) { return Between(1, 100) <= percent; }

private:
    std::uint64_t state_;
};

// Words of mail prose; a few carry code page 1252 letters above 0x7F.
const char* const kWords[] = {
    "the", "a", "and", "to", "of", "in", "for", "is", "on", "that", "with", "we", "you", "it", "this", "be",
    "are", "as", "at", "have", "from", "or", "will", "can", "not", "our", "your", "all", "if", "please",
    "thanks", "meeting", "tomorrow", "report", "attached", "release", "schedule", "review", "question",
    "notes", "team", "project", "deadline", "budget", "customer", "update", "draft", "version", "build",
    "server", "message", "reply", "forward", "Monday", "Friday", "morning", "afternoon", "about", "again",
    "soon", "later", "today", "week", "month", "changes", "issue", "fixed", "tested", "agreed", "proposal",
    "Regards,", "Hi", "Best,", "see", "below", "above", "points", "details", "quickly", "probably",
    "caf\xE9", "na\xEFve", "r\xE9sum\xE9", "Z\xFCrich", "fa\xE7" "ade", "\xA3" "20", "5\xB0" "C", "co-operate",
    "e-mail", "(see", "list)", "OK.", "yes,", "no.", "1.", "2.", "3.", "--", "http://example.org/a",
};
constexpr int kWordCount = static_cast<int>(sizeof kWords / sizeof kWords[0]);

// Words of mail prose in UTF-8, one language a paragraph, as correspondents
// write: German, Polish and French (most letters ASCII, some two bytes, a
// few combining accents) and Japanese (three bytes and two cells a
// character), with typographic quotes, dashes and signs between.
const char* const kGermanWords[] = {
    "der", "die", "und", "f\xC3\xBCr", "Gr\xC3\xBC\xC3\x9F" "e", "Stra\xC3\x9F" "e", "M\xC3\xBCller", "schon", "n\xC3\xA4" "chste",
    "Woche", "Bericht", "\xC3\xBC" "ber", "bitte", "danke", "Termin", "heute", "morgen", "wir", "haben", "den",
    "Entwurf", "gepr\xC3\xBC" "ft", "\xE2\x80\x9Eok\xE2\x80\x9C", "20\xE2\x82\xAC", "\xE2\x80\x93", "Gr\xC3\xB6\xC3\x9F" "e", "sp\xC3\xA4ter",
};
const char* const kPolishWords[] = {
    "za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87", "g\xC4\x99\xC5\x9Bl\xC4\x85", "ja\xC5\xBA\xC5\x84", "dzi\xC4\x99kuj\xC4\x99", "spotkanie", "raport", "jutro",
    "prosz\xC4\x99", "w", "na", "i", "\xC5\xBC" "e", "si\xC4\x99", "jest", "projekt", "tydzie\xC5\x84", "pi\xC4\x85tek", "\xE2\x80\x94",
};
const char* const kFrenchWords[] = {
    "caf\xC3\xA9", "r\xC3\xA9sum\xC3\xA9", "na\xC3\xAF" "ve", "fa\xC3\xA7" "ade", "d\xC3\xA9j\xC3\xA0", "e\xCC\x81t\xC3\xA9", "la", "le", "et",
    "r\xC3\xA9union", "demain", "merci", "\xC3\xA0", "tr\xC3\xA8s", "bient\xC3\xB4t", "\xC2\xAB\xC2\xA0oui\xC2\xA0\xC2\xBB", "5\xC2\xB0" "C", "projet",
};
const char* const kJapaneseWords[] = {
    "\xE4\xBC\x9A\xE8\xAD\xB0", "\xE5\xA0\xB1\xE5\x91\x8A", "\xE6\x98\x8E\xE6\x97\xA5", "\xE3\x81\x8A\xE9\xA1\x98\xE3\x81\x84", "\xE3\x81\x97\xE3\x81\xBE\xE3\x81\x99",
    "\xE8\xB3\x87\xE6\x96\x99", "\xE7\xA2\xBA\xE8\xAA\x8D", "\xE3\x81\xA7\xE3\x81\x99\xE3\x80\x82", "\xE4\xBA\x88\xE5\xAE\x9A", "OK",
};

struct Vocabulary {
    const char* const* Words;
    int Count;
};
template <std::size_t N>
constexpr Vocabulary Words(const char* const (&words)[N]) { return {words, static_cast<int>(N)}; }
constexpr Vocabulary kMailWords = Words(kWords);
constexpr Vocabulary kUtf8Languages[] = {Words(kGermanWords), Words(kPolishWords), Words(kFrenchWords),
                                         Words(kJapaneseWords)};

void AppendWords(Random& r, std::string& line, std::size_t target, const Vocabulary& words = kMailWords) {
    bool first = true;
    while (line.size() < target) {
        if (!first) line += ' ';
        line += words.Words[r.Between(0, words.Count - 1)];
        first = false;
    }
}

// Paragraphs in words, or each in one of the UTF-8 languages when utf8.
void AppendProse(Random& r, std::string& out, std::size_t bytes, bool utf8 = false) {
    std::string line;
    while (out.size() < bytes) {
        const Vocabulary& words = utf8 ? kUtf8Languages[r.Between(0, 3)] : kMailWords;
        const int kind = r.Between(1, 100);
        const int lines = kind <= 70 ? r.Between(2, 8) : r.Between(1, 5);
        for (int i = 0; i < lines; ++i) {
            line.clear();
            if (kind > 70 && kind <= 85) {
                line = r.Chance(20) ? "> > " : "> ";  // quoted reply
            } else if (kind > 85) {
                line = r.Chance(50) ? "\t" : std::string(static_cast<std::size_t>(r.Between(2, 8)), ' ');
            }
            AppendWords(r, line, static_cast<std::size_t>(r.Between(40, 80)), words);
            if (kind <= 70 && i + 1 < lines && r.Chance(40)) line += ' ';  // soft-wrapped
            if (r.Chance(8)) line.append(static_cast<std::size_t>(r.Between(1, 3)), r.Chance(80) ? ' ' : '\t');
            out += line;
            out += "\r\n";
        }
        out += "\r\n";
    }
}

// Japanese and Chinese as correspondents write them, without spaces
// between words: what a line may break at is the characters themselves
// (the source is UTF-8). Japanese mixes kanji, kana (small kana and the
// long-vowel mark among them) and loanwords in katakana; both carry a few
// Latin words and numbers.
const char* const kJapaneseNouns[] = {
    "会議", "報告", "資料", "確認", "予定", "明日", "今日", "昨日", "来週", "先週", "今週", "担当", "部長", "課長",
    "社長", "会社", "部署", "営業", "開発", "設計", "試験", "検査", "品質", "顧客", "取引先", "契約", "見積書",
    "請求書", "納期", "予算", "費用", "売上", "利益", "計画", "目標", "結果", "原因", "対策", "問題", "課題",
    "質問", "回答", "連絡", "相談", "提案", "変更", "修正", "更新", "追加", "削除", "作業", "手順", "方法",
    "仕様", "機能", "画面", "表示", "入力", "出力", "設定", "環境", "問い合わせ", "申し込み", "打ち合わせ",
    "会議室", "東京", "大阪", "京都", "名古屋", "福岡", "札幌", "横浜", "駅", "電車", "新幹線", "空港", "天気",
    "雨", "雪", "桜", "季節", "春", "夏", "秋", "冬", "朝", "昼", "夜", "時間", "場所", "皆様", "皆さん", "先生",
    "学生", "学校", "大学", "授業", "研究", "論文", "発表", "図書館", "本", "新聞", "記事", "写真", "映画",
    "音楽", "料理", "旅行", "家族", "友達", "子供", "両親", "健康", "病院", "仕事", "休み", "週末", "連休",
    "年末", "年始", "正月", "誕生日", "お祝い", "準備", "事務所", "書類", "署名", "郵便", "荷物", "配達",
    "住所", "電話", "番号", "名前", "日程", "都合", "返信", "添付", "件名", "本文", "内容", "詳細", "概要",
    "一覧", "全体", "部分", "最初", "最後", "途中", "前回", "次回", "今回", "毎日", "毎週", "毎月", "一部",
    "お客様", "担当者", "関係者", "参加者", "議事録", "資料作成", "日本語", "英語", "翻訳", "文字", "言葉",
    "気持ち", "お知らせ", "お願い", "ご案内", "ご確認", "ご連絡", "ご相談", "ご協力", "ご迷惑", "お手数",
    "メール", "ファイル", "データ", "システム", "サーバー", "ユーザー", "パスワード", "アカウント",
    "プロジェクト", "スケジュール", "ミーティング", "レポート", "チーム", "メンバー", "リーダー",
    "マネージャー", "コンピューター", "ソフトウェア", "アップデート", "バージョン", "テスト", "レビュー",
    "デザイン", "サンプル", "コーヒー", "ケーキ", "レストラン", "ホテル", "タクシー", "バス", "ニュース",
    "インターネット", "ウェブサイト", "ページ", "リンク", "ボタン", "メニュー", "ログイン", "ダウンロード",
    "プリンター", "コピー", "ノート", "カレンダー", "センター", "サービス", "サポート", "トラブル", "エラー",
    "メッセージ", "キャンセル", "チェック", "ショッピング", "ジャケット", "シャツ", "ファックス", "パーティー",
    "ニュースレター", "フォーマット", "ディスプレイ", "キーボード", "ネットワーク", "セキュリティー",
};
const char* const kJapaneseParticles[] = {"は", "が", "を", "に", "で", "と", "の", "も", "から", "まで", "へ",
                                          "より", "や", "について", "として", "によって", "には", "では"};
const char* const kJapaneseAdverbs[] = {"まず", "また", "さらに", "ただし", "なお", "もし", "もちろん", "たぶん",
                                        "すぐに", "ぜひ", "やはり", "ちょっと", "きっと", "もっと", "とても",
                                        "かなり", "少し", "すでに", "まだ", "もう", "ちょうど", "やっぱり",
                                        "特に", "必ず", "実は", "一方", "ところで", "念のため"};
const char* const kJapaneseLinks[] = {"確認して", "送って", "見て", "読んで", "書いて", "使って", "調べて",
                                      "考えて", "話して", "まとめて", "直して", "準備して", "相談して",
                                      "検討した結果", "届いたので", "終わったら", "遅れているため",
                                      "決まり次第", "分かったので", "ですが", "ますが", "ため"};
const char* const kJapaneseEndings[] = {
    "します。", "しました。", "しています。", "いたします。", "お願いします。", "ください。", "できます。",
    "できません。", "ありません。", "あります。", "です。", "でした。", "ですか？", "でしょうか？",
    "と思います。", "かもしれません。", "ようです。", "予定です。", "必要です。", "大丈夫です。",
    "よろしくお願いいたします。", "ありがとうございます！", "届きました。", "確認しました。", "送りました。",
    "始まります。", "終わりました。", "決まりました。", "変わりました。", "行きます。", "来ました。",
    "見ました。", "読みました。", "書きました。", "使います。", "待っています。", "困っています。",
    "分かりました。", "間に合いません。", "遅れます。", "助かりました！", "いかがでしょうか？",
    "ご確認ください。", "ご了承ください。", "申し訳ありません。", "楽しみにしています！",
};
const char* const kChineseWords[] = {
    "会议", "报告", "项目", "计划", "问题", "方案", "文件", "资料", "数据", "系统", "服务器", "用户", "密码",
    "账号", "客户", "公司", "部门", "经理", "同事", "老师", "学生", "学校", "大学", "课程", "研究", "论文",
    "时间", "地点", "今天", "明天", "昨天", "下周", "上周", "本周", "早上", "中午", "晚上", "周末", "假期",
    "春节", "中秋节", "北京", "上海", "广州", "深圳", "杭州", "南京", "成都", "武汉", "西安", "天气", "下雨",
    "朋友", "家人", "孩子", "父母", "健康", "医院", "工作", "生活", "城市", "地铁", "公交车", "高铁", "飞机",
    "机场", "火车站", "酒店", "餐厅", "咖啡", "茶", "米饭", "面条", "饺子", "水果", "超市", "商店", "价格",
    "市场", "经济", "发展", "技术", "软件", "网站", "网络", "手机", "电脑", "邮件", "短信", "电话", "地址",
    "名字", "内容", "结果", "原因", "办法", "建议", "意见", "要求", "标准", "质量", "安全", "环境", "文化",
    "历史", "社会", "教育", "新闻", "报纸", "杂志", "电影", "音乐", "图书馆", "作者", "读者", "任务", "目标",
    "预算", "成本", "合同", "订单", "发票", "产品", "设计", "测试", "版本", "功能", "界面", "错误", "通知",
    "安排", "准备", "讨论", "决定", "部分", "全部", "大家", "我们", "你们", "他们", "自己", "这个", "那个",
    "这些", "那些", "一些", "很多", "所有", "每天", "可能", "应该", "需要", "希望", "觉得", "认为", "知道",
    "发现", "开始", "结束", "完成", "继续", "提高", "解决", "检查", "确认", "修改", "更新", "发送", "收到",
    "回复", "参加", "组织", "负责", "支持", "帮助", "介绍", "说明", "了解", "学习", "使用", "提供", "增加",
    "减少", "影响", "情况", "过程", "方面", "领导", "团队", "成员", "经验", "能力", "机会", "条件", "重要",
    "简单", "复杂", "顺利", "及时", "详细", "具体", "主要", "其他", "相关", "最近", "以后", "以前", "目前",
    "马上", "一起", "一直", "尽快", "按时", "附件", "表格", "流程", "规定", "申请", "审批", "会议室",
    "负责人", "联系方式", "工作日", "下午", "上午", "周一", "周五", "月底", "年初", "去年", "今年", "明年",
};
const char* const kChineseFunctionWords[] = {"的", "了", "在", "是", "和", "与", "对", "把", "被", "也", "都",
                                             "还", "就", "又", "才", "很", "非常", "比较", "已经", "正在",
                                             "将", "会", "能", "要", "可以", "不", "没有", "因为", "所以",
                                             "但是", "如果", "虽然", "而且", "然后", "或者", "关于", "通过",
                                             "根据", "为了", "给", "从", "到", "向", "比"};
// Latin words and numbers as they stand in unspaced text.
const char* const kJapaneseLatin[] = {"PDF", "CSV", "URL", "API", "USB", "OK", "ID", "PC", "3.14", "2026年",
                                      "4月1日", "10時30分", "15%", "v1.2", "50MB", "Wi-Fi", "No.3"};
const char* const kChineseLatin[] = {"2026年", "3.14", "5G", "APP", "PDF", "100元", "10:30", "20%", "Q3",
                                     "CEO", "3月15日", "v2.0", "Email"};

template <std::size_t N>
const char* Pick(Random& r, const char* const (&words)[N]) {
    return words[r.Between(0, static_cast<int>(N) - 1)];
}

// A Japanese sentence: a few phrases of nouns and particles, perhaps a
// quote, a note in parentheses or a Latin word, and a polite ending.
void AppendJapaneseSentence(Random& r, std::string& out) {
    if (r.Chance(25)) (out += Pick(r, kJapaneseAdverbs)) += "、";
    const int phrases = r.Between(1, 4);
    for (int i = 0; i < phrases; ++i) {
        const int kind = r.Between(1, 100);
        if (kind <= 8) {
            (out += "「") += Pick(r, kJapaneseNouns);
            if (r.Chance(50)) (out += Pick(r, kJapaneseParticles)) += Pick(r, kJapaneseNouns);
            out += "」";
        } else if (kind <= 16) {
            out += Pick(r, kJapaneseLatin);
        } else {
            out += Pick(r, kJapaneseNouns);
            if (r.Chance(30)) (out += "の") += Pick(r, kJapaneseNouns);
            if (r.Chance(6)) ((out += "（") += Pick(r, kJapaneseNouns)) += "）";
        }
        out += Pick(r, kJapaneseParticles);
        if (r.Chance(20)) out += "、";
        if (r.Chance(15)) (out += Pick(r, kJapaneseLinks)) += "、";
    }
    out += Pick(r, kJapaneseEndings);
}

// A Chinese sentence: words and particles in clauses between Chinese
// commas, semicolons or a colon, with now and then a quote, a title, a
// note in parentheses or a Latin word.
void AppendChineseSentence(Random& r, std::string& out) {
    const int clauses = r.Between(1, 4);
    for (int c = 0; c < clauses; ++c) {
        if (c > 0) out += r.Chance(70) ? "，" : r.Chance(50) ? "、" : r.Chance(50) ? "；" : "：";
        const int words = r.Between(2, 7);
        for (int i = 0; i < words; ++i) {
            const int kind = r.Between(1, 100);
            if (kind <= 5) {
                ((out += "“") += Pick(r, kChineseWords)) += "”";
            } else if (kind <= 8) {
                (((out += "《") += Pick(r, kChineseWords)) += Pick(r, kChineseWords)) += "》";
            } else if (kind <= 10) {
                ((out += "（") += Pick(r, kChineseWords)) += "）";
            } else if (kind <= 15) {
                out += Pick(r, kChineseLatin);
            } else if (kind <= 45) {
                out += Pick(r, kChineseFunctionWords);
            } else {
                out += Pick(r, kChineseWords);
            }
        }
    }
    const int end = r.Between(1, 100);
    out += end <= 80 ? "。" : end <= 90 ? "！" : "？";
}

// A character, or a run of ASCII (a Latin word or a number), which a
// hard-wrapping editor never cuts; how many cells it stands in: the Latin
// letters and the curly quotes one, the rest of this text two.
struct Atom {
    std::string_view Bytes;
    int Cells;
};

Atom FirstAtom(std::string_view text) {
    std::size_t n = 0;
    while (n < text.size() && static_cast<unsigned char>(text[n]) < 0x80) ++n;
    if (n > 0) return {text.substr(0, n), static_cast<int>(n)};
    const auto lead = static_cast<unsigned char>(text[0]);
    const std::size_t size = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    const std::string_view ch = text.substr(0, size);
    return {ch, ch == "“" || ch == "”" ? 1 : 2};
}

// The characters a line must not start with (closing marks, small kana, the
// long-vowel mark) or end with (opening marks), as editors keep them.
bool NeverStartsALine(std::string_view ch) {
    static constexpr std::string_view kMarks[] = {"、", "。", "，", "；", "：", "？", "！", "」", "）", "》", "”",
                                                  "ー", "ぁ", "ぃ", "ぅ", "ぇ", "ぉ", "っ", "ゃ", "ゅ", "ょ",
                                                  "ァ", "ィ", "ゥ", "ェ", "ォ", "ッ", "ャ", "ュ", "ョ"};
    for (const std::string_view m : kMarks)
        if (ch == m) return true;
    return false;
}
bool NeverEndsALine(std::string_view ch) { return ch == "「" || ch == "（" || ch == "《" || ch == "“"; }

// text hard-wrapped at width cells: a mark that may not start a line hangs
// past the width, and one that may not end a line goes down with the
// character after it.
void AppendWrapped(std::string_view text, int width, std::string& out) {
    std::size_t start = 0;  // where the line being filled starts
    std::size_t at = 0;
    int cells = 0;
    Atom last{{}, 0};
    while (at < text.size()) {
        const Atom a = FirstAtom(text.substr(at));
        if (cells > 0 && cells + a.Cells > width && !NeverStartsALine(a.Bytes)) {
            const bool carry = NeverEndsALine(last.Bytes) && at - last.Bytes.size() > start;
            const std::size_t end = carry ? at - last.Bytes.size() : at;
            (out += text.substr(start, end - start)) += "\r\n";
            start = end;
            cells = carry ? last.Cells : 0;
        }
        cells += a.Cells;
        last = a;
        at += a.Bytes.size();
    }
    (out += text.substr(start)) += "\r\n";
}

// Paragraphs of one language each, Japanese (a quarter of them indented by
// an ideographic space) or Chinese, hard-wrapped at 40-78 cells, a blank
// line between them.
void AppendCjk(Random& r, std::string& out, std::size_t bytes) {
    std::string paragraph;
    while (out.size() < bytes) {
        paragraph.clear();
        const bool japanese = r.Chance(50);
        if (japanese && r.Chance(25)) paragraph += "　";
        const int sentences = r.Between(1, 8);
        for (int i = 0; i < sentences; ++i) {
            if (japanese) AppendJapaneseSentence(r, paragraph);
            else AppendChineseSentence(r, paragraph);
        }
        AppendWrapped(paragraph, r.Between(40, 78), out);
        out += "\r\n";
    }
}

void AppendOneLine(Random& r, std::string& out, std::size_t bytes) {
    while (out.size() < bytes) {
        if (!out.empty()) out += ' ';
        out += kWords[r.Between(0, kWordCount - 1)];
    }
}

void AppendShortLines(Random& r, std::string& out, std::size_t bytes) {
    std::string line;
    while (out.size() < bytes) {
        line.clear();
        const int length = r.Between(0, 12);
        while (static_cast<int>(line.size()) < length) {
            const int c = r.Between(0, 36);
            line += c == 36 ? ' ' : c < 10 ? static_cast<char>('0' + c) : static_cast<char>('a' + c - 10);
        }
        out += line;
        out += "\r\n";
    }
}

}  // namespace

bool ParseCorpusKind(std::string_view name, CorpusKind& kind) {
    if (name == "prose") kind = CorpusKind::Prose;
    else if (name == "line") kind = CorpusKind::OneLine;
    else if (name == "short") kind = CorpusKind::ShortLines;
    else if (name == "utf8") kind = CorpusKind::Utf8Prose;
    else if (name == "cjk") kind = CorpusKind::Cjk;
    else return false;
    return true;
}

std::string MakeCorpus(CorpusKind kind, std::size_t bytes, std::uint64_t seed) {
    Random r(seed);
    std::string out;
    out.reserve(bytes + 256);
    switch (kind) {
        case CorpusKind::Prose: AppendProse(r, out, bytes); break;
        case CorpusKind::OneLine: AppendOneLine(r, out, bytes); break;
        case CorpusKind::ShortLines: AppendShortLines(r, out, bytes); break;
        case CorpusKind::Utf8Prose: AppendProse(r, out, bytes, true); break;
        case CorpusKind::Cjk: AppendCjk(r, out, bytes); break;
    }
    return out;
}

}  // namespace tidewick::bench
