<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>HelpWindow</name>
    <message>
        <source>目次の行</source>
        <translation>Table of contents lines</translation>
    </message>
    <message>
        <source>論文の題名</source>
        <translation>The paper's title</translation>
    </message>
    <message>
        <source>著者の行</source>
        <translation>Author lines</translation>
    </message>
    <message>
        <source>概要</source>
        <translation>The abstract</translation>
    </message>
    <message>
        <source>キーワード</source>
        <translation>Keywords</translation>
    </message>
    <message>
        <source>章の見出し</source>
        <translation>Chapter headings</translation>
    </message>
    <message>
        <source>節の見出し</source>
        <translation>Section headings</translation>
    </message>
    <message>
        <source>段落の終わり（行末の改行 \n まで見ます）</source>
        <translation>Paragraph ends (the pattern sees the line end \n too)</translation>
    </message>
    <message>
        <source>図の説明</source>
        <translation>Figure captions</translation>
    </message>
    <message>
        <source>表の説明</source>
        <translation>Table captions</translation>
    </message>
    <message>
        <source>脚注</source>
        <translation>Footnotes</translation>
    </message>
    <message>
        <source>ページの上の欄外（誌名、巻号）</source>
        <translation>Running heads at the top of a page (journal, volume)</translation>
    </message>
    <message>
        <source>ページの下の欄外（ページ番号）</source>
        <translation>Running feet at the bottom of a page (page numbers)</translation>
    </message>
    <message>
        <source>参考文献の項目</source>
        <translation>Reference entries</translation>
    </message>
    <message>
        <source>拡張整形で文を区切る位置</source>
        <translation>Where extended mode splits sentences</translation>
    </message>
    <message>
        <source>なし</source>
        <translation>none</translation>
    </message>
    <message>
        <source>&lt;h3&gt;行の種類と規則&lt;/h3&gt;&lt;p&gt;規則は行ごとに試す正規表現（Boost の Perl 形式）です。チェックした種類の規則が取った行はその種類になり、どの規則も取らない行は本文としてつながります。&lt;code&gt;^&lt;/code&gt; は行の始まり、&lt;code&gt;$&lt;/code&gt; は行の終わり、&lt;code&gt;[0-9]+&lt;/code&gt; は数字の並び、&lt;code&gt;\.&lt;/code&gt; はピリオドそのものです。&lt;/p&gt;&lt;p&gt;パターンの始めと終わりの空白も文字として比べます。ここでは空白を &lt;code&gt;␣&lt;/code&gt; で表します。組み込みの Section の規則は空白で終わるため、「1. に関しては…」のような箇条書きも取ります。&lt;/p&gt;</source>
        <translation>&lt;h3&gt;Kinds of lines and their rules&lt;/h3&gt;&lt;p&gt;A rule is a regular expression (Boost, Perl syntax) tried on each line. A line that the rule of a checked kind takes becomes that kind; lines no rule takes join as running text. &lt;code&gt;^&lt;/code&gt; is the start of the line, &lt;code&gt;$&lt;/code&gt; its end, &lt;code&gt;[0-9]+&lt;/code&gt; a run of digits, &lt;code&gt;\.&lt;/code&gt; a full stop itself.&lt;/p&gt;&lt;p&gt;Spaces at a pattern's start and end are compared as characters too; here they are shown as &lt;code&gt;␣&lt;/code&gt;. The built-in Section rule ends in a space, so it also takes list items such as "1. に関しては…".&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;tr&gt;&lt;th&gt;種類&lt;/th&gt;&lt;th&gt;どんな行か&lt;/th&gt;&lt;th&gt;規則の例&lt;/th&gt;&lt;th&gt;組み込みの規則&lt;/th&gt;&lt;/tr&gt;</source>
        <translation>&lt;tr&gt;&lt;th&gt;Kind&lt;/th&gt;&lt;th&gt;Lines&lt;/th&gt;&lt;th&gt;Example rule&lt;/th&gt;&lt;th&gt;Built-in rule&lt;/th&gt;&lt;/tr&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;規則を書かずに作ることもできます。プレビューの「行」タブで行を選び、右クリック（または Ctrl+R）で「これを … に」を選ぶと、選んだ行を取る規則が提案されます。規則メニューには、よくある体裁の規則集があります。&lt;/p&gt;</source>
        <translation>&lt;p&gt;A rule can also be made without writing it: select lines in the preview's Lines tab, right-click (or press Ctrl+R) and choose "Make rule for: …"; a rule that takes the selected lines is proposed. The Rules menu holds ready rule sets for common layouts.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;h3&gt;キー&lt;/h3&gt;&lt;table cellpadding="3"&gt;&lt;tr&gt;&lt;td&gt;Enter&lt;/td&gt;&lt;td&gt;設定を保存してウィンドウを閉じる&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;Esc&lt;/td&gt;&lt;td&gt;設定を保存してウィンドウを閉じる（ファイルの整形中は整形を止める）&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;Ctrl+O&lt;/td&gt;&lt;td&gt;ファイルを開いて整形する&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;Ctrl+V&lt;/td&gt;&lt;td&gt;クリップボードのテキストを整形する&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;Ctrl+Shift+C&lt;/td&gt;&lt;td&gt;整形結果をコピーする&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;Ctrl+P&lt;/td&gt;&lt;td&gt;プレビューを表示する・隠す&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;Ctrl+R&lt;/td&gt;&lt;td&gt;「行」タブで選んだ行から規則を作る&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;F1&lt;/td&gt;&lt;td&gt;この説明&lt;/td&gt;&lt;/tr&gt;&lt;/table&gt;</source>
        <translation>&lt;h3&gt;Keys&lt;/h3&gt;&lt;table cellpadding="3"&gt;&lt;tr&gt;&lt;td&gt;Enter&lt;/td&gt;&lt;td&gt;save the settings and close the window&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;Esc&lt;/td&gt;&lt;td&gt;save the settings and close the window (while files are formatted: stop)&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;Ctrl+O&lt;/td&gt;&lt;td&gt;open a file and format it&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;Ctrl+V&lt;/td&gt;&lt;td&gt;format the text on the clipboard&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;Ctrl+Shift+C&lt;/td&gt;&lt;td&gt;copy the result&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;Ctrl+P&lt;/td&gt;&lt;td&gt;show or hide the preview&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;Ctrl+R&lt;/td&gt;&lt;td&gt;make a rule from the lines selected in the Lines tab&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;F1&lt;/td&gt;&lt;td&gt;this guide&lt;/td&gt;&lt;/tr&gt;&lt;/table&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;論文から取り出したテキストを整えます。&lt;/p&gt;&lt;p&gt;使っているライブラリとそのライセンス：&lt;/p&gt;</source>
        <translation>&lt;p&gt;Cleans up text taken from papers.&lt;/p&gt;&lt;p&gt;Libraries used and their licences:&lt;/p&gt;</translation>
    </message>
    <message>
        <source>規則の書き方</source>
        <translation>Writing rules</translation>
    </message>
    <message>
        <source>キー</source>
        <translation>Keys</translation>
    </message>
    <message>
        <source>Zunvelo について</source>
        <translation>About Zunvelo</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>File(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>編集(&amp;E)</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>表示(&amp;V)</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>オプション(&amp;O)</source>
        <translation>&amp;Options</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>Author</source>
        <translation>Author</translation>
    </message>
    <message>
        <source>Abstract</source>
        <translation>Abstract</translation>
    </message>
    <message>
        <source>Keyword</source>
        <translation>Keyword</translation>
    </message>
    <message>
        <source>Chapter</source>
        <translation>Chapter</translation>
    </message>
    <message>
        <source>Section</source>
        <translation>Section</translation>
    </message>
    <message>
        <source>Paragraph</source>
        <translation>Paragraph</translation>
    </message>
    <message>
        <source>Caption (図)</source>
        <translation>Caption (Figure)</translation>
    </message>
    <message>
        <source>Footnote</source>
        <translation>Footnote</translation>
    </message>
    <message>
        <source>Header</source>
        <translation>Header</translation>
    </message>
    <message>
        <source>Footer</source>
        <translation>Footer</translation>
    </message>
    <message>
        <source>Filename</source>
        <translation>Filename</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>備考</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>Caption (表)</source>
        <translation>Caption (Table)</translation>
    </message>
    <message>
        <source>Content</source>
        <translation>Content</translation>
    </message>
    <message>
        <source>References</source>
        <translation>References</translation>
    </message>
    <message>
        <source>↓識別する項目にチェックして下さい</source>
        <translation>↓ Check the kinds to recognise</translation>
    </message>
    <message>
        <source>モード：</source>
        <translation>Mode:</translation>
    </message>
    <message>
        <source>Sentence</source>
        <translation>Sentence</translation>
    </message>
    <message>
        <source>Open(&amp;O)</source>
        <translation>&amp;Open</translation>
    </message>
    <message>
        <source>Ctrl+O</source>
        <translation>Ctrl+O</translation>
    </message>
    <message>
        <source>Exit(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>ファイルをプレビュー...</source>
        <translation>Preview file...</translation>
    </message>
    <message>
        <source>貼り付けて整形</source>
        <translation>Paste and format</translation>
    </message>
    <message>
        <source>Ctrl+V</source>
        <translation>Ctrl+V</translation>
    </message>
    <message>
        <source>整形結果をコピー</source>
        <translation>Copy result</translation>
    </message>
    <message>
        <source>Ctrl+Shift+C</source>
        <translation>Ctrl+Shift+C</translation>
    </message>
    <message>
        <source>プレビュー(&amp;P)</source>
        <translation>&amp;Preview</translation>
    </message>
    <message>
        <source>Ctrl+P</source>
        <translation>Ctrl+P</translation>
    </message>
    <message>
        <source>出力：Shift-JIS（コードページ 932）</source>
        <translation>Output: Shift-JIS (code page 932)</translation>
    </message>
    <message>
        <source>出力：UTF-8</source>
        <translation>Output: UTF-8</translation>
    </message>
    <message>
        <source>段落を保つ</source>
        <translation>Keep paragraphs</translation>
    </message>
    <message>
        <source>英単語をつなぐ</source>
        <translation>Join English words</translation>
    </message>
    <message>
        <source>近い文字で書き出す</source>
        <translation>Write close characters</translation>
    </message>
    <message>
        <source>PDF と貼り付けたテキストで、出力の文字コードにない文字を ? ではなく近い文字で書き出します</source>
        <translation>For PDFs and pasted text, writes a character the output encoding lacks as a close one instead of ?</translation>
    </message>
    <message>
        <source>日本語の間の空白を詰める</source>
        <translation>Remove spaces between Japanese characters</translation>
    </message>
    <message>
        <source>PDF と貼り付けたテキストで、日本語の文字の間の空白を取り除きます</source>
        <translation>For PDFs and pasted text, removes the spaces between Japanese characters</translation>
    </message>
    <message>
        <source>PDF: 段落を保つ</source>
        <translation>PDF: keep paragraphs</translation>
    </message>
    <message>
        <source>PDF: 英単語をつなぐ</source>
        <translation>PDF: join English words</translation>
    </message>
    <message>
        <source>正規表現を解釈できませんでした。項目：%1
%2</source>
        <translation>The regular expression could not be interpreted. Item: %1
%2</translation>
    </message>
    <message>
        <source>保存された設定を読み込めませんでした。組み込みの設定で続けます。
ファイル：%1</source>
        <translation>The saved settings could not be read. Going on with the built-in settings.
File: %1</translation>
    </message>
    <message>
        <source>保存された設定の値を解釈できませんでした。組み込みの値で続けます。
ファイル：%1</source>
        <translation>A value of the saved settings could not be interpreted. Going on with the built-in value.
File: %1</translation>
    </message>
    <message>
        <source>
値：%1（組み込みの値：%2）</source>
        <translation>
Value: %1 (built-in value: %2)</translation>
    </message>
    <message>
        <source>正規表現を解釈できませんでした。%1
項目：%2
%3</source>
        <translation>The regular expression could not be interpreted. %1
Item: %2
%3</translation>
    </message>
    <message>
        <source>前の設定のまま続けます。</source>
        <translation>Going on with the previous setting.</translation>
    </message>
    <message>
        <source>この項目は規則のないまま続けます。</source>
        <translation>Going on without a rule for this item.</translation>
    </message>
    <message>
        <source>通常整形（不要な改行を削除する）</source>
        <translation>Normal formatting (removes needless line breaks)</translation>
    </message>
    <message>
        <source>拡張整形（通常整形に加え、文の属性を出力します）</source>
        <translation>Extended formatting (normal formatting, and writes each element's kind)</translation>
    </message>
</context>
<context>
    <name>OpenDialogPanel</name>
    <message>
        <source>エンコード(&amp;E):</source>
        <translation>&amp;Encoding:</translation>
    </message>
    <message>
        <source>改行方法(&amp;R):</source>
        <translation>Line b&amp;reaks:</translation>
    </message>
    <message>
        <source>BOMをつける(&amp;G)</source>
        <translation>Add a BO&amp;M</translation>
    </message>
</context>
<context>
    <name>RuleFileDialog</name>
    <message>
        <source>規則のファイル (*.ini);;すべてのファイル (*)</source>
        <translation>Rule set files (*.ini);;All files (*)</translation>
    </message>
    <message>
        <source>規則をファイルに保存</source>
        <translation>Save the rules to a file</translation>
    </message>
    <message>
        <source>規則をファイルから読み込む</source>
        <translation>Load rules from a file</translation>
    </message>
</context>
<context>
    <name>MessageText</name>
    <message>
        <source>「{file}」を読み込めませんでした（{detail}）</source>
        <translation>{file}: {detail}</translation>
    </message>
    <message>
        <source>「{file}」はフォルダーなので読み込めません</source>
        <translation>{file}: {detail}</translation>
    </message>
    <message>
        <source>「{file}」はデバイスなどで、通常のファイルではないため読み込めません</source>
        <translation>{file}: a device or other special file, not a regular file</translation>
    </message>
    <message>
        <source>「{file}」（{size} バイト）は大きすぎてメモリーに読み込めません</source>
        <translation>{file}: the file ({size} bytes) is too large to be read into memory</translation>
    </message>
    <message>
        <source>「{file}」（{size} バイト）は大きすぎます（上限は {limit} バイト）</source>
        <translation>{file}: the file ({size} bytes) is too large: the limit is {limit} bytes</translation>
    </message>
    <message>
        <source>「{file}」は大きすぎます（上限は {limit} バイト）</source>
        <translation>{file}: the input is too large: the limit is {limit} bytes</translation>
    </message>
    <message>
        <source>「{file}」から読み込めませんでした（{detail}）</source>
        <translation>cannot read '{file}': {detail}</translation>
    </message>
    <message>
        <source>「{file}」は大きすぎて読み込めません（上限は {limit} バイト）</source>
        <translation>cannot read '{file}': too large (the limit is {limit} bytes)</translation>
    </message>
    <message>
        <source>「{file}」は大きすぎてメモリーに読み込めません（{size} バイト超）</source>
        <translation>cannot read '{file}': too large to be read into memory (more than {size} bytes)</translation>
    </message>
    <message>
        <source>[「{file}」: ]テキストが大きすぎてメモリーに収まりません</source>
        <translation>[{file}: ]the text is too large to be held in memory</translation>
    </message>
    <message>
        <source>[「{file}」: ]文字コード {codePageName} には対応していません</source>
        <translation>[{file}: ]code page {codePageName}: not supported</translation>
    </message>
    <message>
        <source>[「{file}」: ]文字コード {codePage} の変換器を開けませんでした</source>
        <translation>[{file}: ]code page {codePage}: the converter could not be opened</translation>
    </message>
    <message>
        <source>[「{file}」: ]PDF が大きすぎて読み込めません</source>
        <translation>[{file}: ]the PDF is too large to be read</translation>
    </message>
    <message>
        <source>[「{file}」: ]PDF がパスワードで保護されています</source>
        <translation>[{file}: ]the PDF is password-protected</translation>
    </message>
    <message>
        <source>[「{file}」: ]PDF が壊れているか途中で切れています（poppler が開けませんでした）</source>
        <translation>[{file}: ]the PDF is damaged or truncated: poppler could not open it</translation>
    </message>
    <message>
        <source>[「{file}」: ]PDF が壊れているか途中で切れています（{detail}）</source>
        <translation>[{file}: ]the PDF is damaged or truncated: {detail}</translation>
    </message>
    <message>
        <source>[「{file}」: ]PDF が壊れているか途中で切れています（ページがありません）</source>
        <translation>[{file}: ]the PDF is damaged or truncated: it has no pages</translation>
    </message>
    <message>
        <source>[「{file}」: ]PDF が壊れているか途中で切れています（{pageCount} ページ中 {page} ページ目を読めません[: {detail}]）</source>
        <translation>[{file}: ]the PDF is damaged or truncated: page {page} of {pageCount} cannot be read[ ({detail})]</translation>
    </message>
    <message>
        <source>[「{file}」: ]PDF の読み込みに時間がかかりすぎました（{pageCount} ページ中 {page} ページ目で中止）</source>
        <translation>[{file}: ]the PDF took too long to read (stopped at page {page} of {pageCount})</translation>
    </message>
    <message>
        <source>[「{file}」: ]PDF のテキストが大きすぎます</source>
        <translation>[{file}: ]the text of the PDF is too large</translation>
    </message>
    <message>
        <source>[「{file}」: ]PDF のフォントから文字が得られません（文字の対応がなく、字形の番号だけです）</source>
        <translation>[{file}: ]the PDF's fonts give no characters (no text mapping), only the numbers of their shapes</translation>
    </message>
    <message>
        <source>[「{file}」: ]PDF にテキスト層がありません（スキャンしたページ？）</source>
        <translation>[{file}: ]the PDF has no text layer (scanned pages?)</translation>
    </message>
    <message>
        <source>[「{file}」: ]この Zunvelo は poppler なしで作られたため PDF を読めません</source>
        <translation>[{file}: ]this build of Zunvelo reads no PDFs: it was made without poppler</translation>
    </message>
    <message>
        <source>[「{file}」: ]PDF の {page} ページ目の描画命令が {limit} MB を超えています</source>
        <translation>[{file}: ]page {page} of the PDF draws more than {limit} MB of instructions</translation>
    </message>
    <message>
        <source>[「{file}」: ]PDF の {page} ページ目の文字数が {limit} を超えています</source>
        <translation>[{file}: ]page {page} of the PDF holds more than {limit} characters</translation>
    </message>
    <message>
        <source>[「{file}」: ]PDF の {page} ページ目の読み込みに {limit} 秒以上かかりました</source>
        <translation>[{file}: ]page {page} of the PDF took more than {limit} s to read</translation>
    </message>
    <message>
        <source>{kind}: パターンがこのテキストには複雑すぎます（{place} 行目）</source>
        <translation>{kind}: the pattern is too complex for this text (line {place})</translation>
    </message>
    <message>
        <source>{kind}: パターンがこのテキストには複雑すぎます（{place} 番目の要素）</source>
        <translation>{kind}: the pattern is too complex for this text (element {place})</translation>
    </message>
    <message>
        <source>{kind}: {place} 行目でパターンを検索できませんでした（{detail}）</source>
        <translation>{kind}: the pattern could not be searched in line {place} ({detail})</translation>
    </message>
    <message>
        <source>{kind}: {place} 番目の要素でパターンを検索できませんでした（{detail}）</source>
        <translation>{kind}: the pattern could not be searched in element {place} ({detail})</translation>
    </message>
    <message>
        <source>{kind}: 「{other}」を解釈できません（{detail}）</source>
        <translation>{kind}: {detail} in "{other}"</translation>
    </message>
    <message>
        <source>{kind}: 「{other}」の位置 {place} で解釈できません（{detail}）</source>
        <translation>{kind}: {detail} at position {place} in "{other}"</translation>
    </message>
    <message>
        <source>「{file}」に書き込めませんでした（{detail}）</source>
        <translation>cannot write '{file}': {detail}</translation>
    </message>
    <message>
        <source>「{file}」は通常のファイルではないため、その隣には整形済みファイルを書き込みません</source>
        <translation>cannot write beside '{file}': the formatted file goes only beside a regular file</translation>
    </message>
    <message>
        <source>「{file}」に書き込むと入力ファイルを置き換えてしまうため書き込みません</source>
        <translation>cannot write '{file}': the output would replace the input</translation>
    </message>
    <message>
        <source>「{file}」に書き込めません（[リンク先の「{other}」|それ]は通常のファイルではありません）</source>
        <translation>cannot write '{file}': ['{other}'|it] is not a regular file</translation>
    </message>
    <message>
        <source>「{file}」に書き込めません（[リンク先の「{other}」|それ]はフォルダーです）</source>
        <translation>cannot write '{file}': ['{other}'|it] names a folder, not a file</translation>
    </message>
    <message>
        <source>「{file}」に書き込めません（[「{other}」は]共有フォルダーにある他のユーザーのリンクなので、たどりません）</source>
        <translation>cannot write '{file}': ['{other}' is ]another user's link in a shared folder; not followed</translation>
    </message>
    <message>
        <source>「{file}」: 置き換えたファイルの所有者を保てず、新しいファイルはこのユーザーのものです（ユーザー {owner}、グループ {group}: {detail}）</source>
        <translation>'{file}': the new file is this user's; the owner of the file it replaced could not be kept (user {owner}, group {group}: {detail})</translation>
    </message>
    <message>
        <source>[「{file}」: ]メモリーが足りません</source>
        <translation>[{file}: ]out of memory</translation>
    </message>
    <message>
        <source>処理できませんでした（{detail}）</source>
        <translation>{detail}</translation>
    </message>
    <message>
        <source>「{file}」を整形できませんでした[（{detail}）]</source>
        <translation>cannot format '{file}'[: {detail}]</translation>
    </message>
</context>


<context>
    <name>RunNote</name>
    <message>
        <source>前のファイルの文字コードでは読めないため自動判別</source>
        <translation>recognised anew: the previous file's encoding did not fit</translation>
    </message>
    <message>
        <source>出力ファイル名が長すぎます</source>
        <translation>the output file name is too long</translation>
    </message>
    <message>
        <source>読み込めません</source>
        <translation>cannot be read</translation>
    </message>
    <message>
        <source>書き込めません</source>
        <translation>cannot be written</translation>
    </message>
    <message>
        <source>対応していない文字コードです</source>
        <translation>the encoding is not supported</translation>
    </message>
    <message>
        <source>パターンの検索に失敗しました</source>
        <translation>a pattern search failed</translation>
    </message>
    <message>
        <source>処理できませんでした</source>
        <translation>could not be processed</translation>
    </message>
    <message>
        <source>%1 文字を ? に置換（%2）</source>
        <translation>%1 characters written as ? (%2)</translation>
    </message>
    <message>
        <source>%1 文字を代替文字に置換</source>
        <translation>%1 characters written as a best-fit character</translation>
    </message>
    <message>
        <source>%1 文字を近い文字に置換</source>
        <translation>%1 characters written as a close character</translation>
    </message>
</context>
<context>
    <name>zunvelo::app::LineMarksModel</name>
    <message>
        <source>%1（ページ）</source>
        <translation>%1 (page)</translation>
    </message>
    <message>
        <source>前の行とつながります</source>
        <translation>joins the line above</translation>
    </message>
    <message>
        <source>この種類の規則が取りました</source>
        <translation>taken by this kind's rule</translation>
    </message>
    <message>
        <source>段落の切れ目から新しい要素になります</source>
        <translation>a new element at a paragraph break</translation>
    </message>
    <message>
        <source>ページ上の位置から決まりました</source>
        <translation>decided by its place on the page</translation>
    </message>
    <message>
        <source>前の文につながります</source>
        <translation>joins the sentence before</translation>
    </message>
    <message>
        <source>整形結果には残りません</source>
        <translation>leaves no trace in the result</translation>
    </message>
    <message>
        <source>%1（結果の %2 行目）</source>
        <translation>%1 (line %2 of the result)</translation>
    </message>
    <message>
        <source>種類</source>
        <translation>Kind</translation>
    </message>
    <message>
        <source>行</source>
        <translation>Line</translation>
    </message>
</context>
<context>
    <name>zunvelo::app::MainWindow</name>
    <message>
        <source>パターンの端に空白があります：%1</source>
        <translation>The pattern has spaces at its ends: %1</translation>
    </message>
    <message>
        <source>クリップボードにテキストがありません。</source>
        <translation>The clipboard holds no text.</translation>
    </message>
    <message>
        <source>整形結果をクリップボードに置きました</source>
        <translation>Result put on the clipboard</translation>
    </message>
    <message>
        <source>コピーする整形結果がありません。</source>
        <translation>There is no result to copy.</translation>
    </message>
    <message>
        <source>整形結果をクリップボードに置きました。</source>
        <translation>Result put on the clipboard.</translation>
    </message>
    <message>
        <source>表示言語</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>表示言語は次に起動したときから変わります。</source>
        <translation>The language changes at the next start.</translation>
    </message>
    <message>
        <source>システムに合わせる</source>
        <translation>As the system</translation>
    </message>
    <message>
        <source>ヘルプ(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>規則の書き方(&amp;G)</source>
        <translation>Writing rules (&amp;G)</translation>
    </message>
    <message>
        <source>キー(&amp;K)</source>
        <translation>&amp;Keys</translation>
    </message>
    <message>
        <source>Zunvelo について(&amp;A)</source>
        <translation>&amp;About Zunvelo</translation>
    </message>
    <message>
        <source>規則(&amp;R)</source>
        <translation>&amp;Rules</translation>
    </message>
    <message>
        <source>自分の規則に戻す</source>
        <translation>Bring back my own rules</translation>
    </message>
    <message>
        <source>規則をファイルに保存...</source>
        <translation>Save rules to a file...</translation>
    </message>
    <message>
        <source>規則をファイルから読み込む...</source>
        <translation>Load rules from a file...</translation>
    </message>
    <message>
        <source>自分の規則を読み込めませんでした。
ファイル：%1</source>
        <translation>Your own rules could not be read.
File: %1</translation>
    </message>
    <message>
        <source>規則を保存できませんでした。書き込めません。
ファイル：%1</source>
        <translation>The rules could not be saved: the file cannot be written.
File: %1</translation>
    </message>
    <message>
        <source>規則を保存しました：%1</source>
        <translation>Rules saved: %1</translation>
    </message>
    <message>
        <source>規則を読み込めませんでした。ファイルがありません。
ファイル：%1</source>
        <translation>The rules could not be loaded: there is no such file.
File: %1</translation>
    </message>
    <message>
        <source>規則を読み込めませんでした。読み込めないファイルです。
ファイル：%1</source>
        <translation>The rules could not be loaded: the file cannot be read.
File: %1</translation>
    </message>
    <message>
        <source>規則を読み込みました：%1</source>
        <translation>Rules loaded: %1</translation>
    </message>
    <message>
        <source>規則のファイルの値を解釈できませんでした。組み込みの値で続けます。
ファイル：%1</source>
        <translation>A value of the rule set file could not be interpreted. Going on with the built-in value.
File: %1</translation>
    </message>
    <message>
        <source>
値：%1（組み込みの値：%2）</source>
        <translation>
Value: %1 (built-in value: %2)</translation>
    </message>
    <message>
        <source>%1 の次の提案では、選んだ行を取りません。</source>
        <translation>The next proposal for %1 will not take the selected lines.</translation>
    </message>
</context>
<context>
    <name>zunvelo::app::OpenDialog</name>
    <message>
        <source>すべてのファイル (*.*)</source>
        <translation>All files (*.*)</translation>
    </message>
    <message>
        <source>テキストと PDF のファイル (*.txt *.pdf)</source>
        <translation>Text and PDF files (*.txt *.pdf)</translation>
    </message>
</context>
<context>
    <name>zunvelo::app::PreviewPanel</name>
    <message>
        <source>プレビュー：ファイルを整形するか、テキストを貼り付けてください</source>
        <translation>Preview: format a file or paste text</translation>
    </message>
    <message>
        <source>ヒント：ファイルをウィンドウにドロップするか Ctrl+V で貼り付けると、ここに各行の種類が出ます。行を選んで右クリックすると規則を作れます。</source>
        <translation>Hint: drop a file on the window or paste with Ctrl+V to see each line's kind here; select lines and right-click to make a rule.</translation>
    </message>
    <message>
        <source>選んだ行から規則を作る</source>
        <translation>Make a rule from the selected lines</translation>
    </message>
    <message>
        <source>この種類ではない</source>
        <translation>Not this kind</translation>
    </message>
    <message>
        <source>これを %1 に</source>
        <translation>Make rule for: %1</translation>
    </message>
    <message>
        <source>%1 ではない</source>
        <translation>Not %1</translation>
    </message>
    <message>
        <source>プレビュー：%1</source>
        <translation>Preview: %1</translation>
    </message>
    <message>
        <source>整形できませんでした：%1</source>
        <translation>Could not be formatted: %1</translation>
    </message>
    <message>
        <source>%1 で表せない文字：%2（ファイルでは ? になります）</source>
        <translation>Characters %1 cannot hold: %2 (? in the file)</translation>
    </message>
    <message>
        <source>%1 行、出力：%2</source>
        <translation>%1 lines, output: %2</translation>
    </message>
    <message>
        <source>（結果は先頭の %1 文字だけを表示しています）</source>
        <translation> (only the first %1 characters of the result are shown)</translation>
    </message>
    <message>
        <source>正規表現を解釈できませんでした。項目：%1
%2</source>
        <translation>The regular expression could not be interpreted. Item: %1
%2</translation>
    </message>
    <message>
        <source>行</source>
        <translation>Lines</translation>
    </message>
    <message>
        <source>整形結果</source>
        <translation>Result</translation>
    </message>
</context>
<context>
    <name>zunvelo::app::ResultList</name>
    <message>
        <source>開くプログラムが見つかりませんでした。
ファイル：%1</source>
        <translation>No program was found to open it.
File: %1</translation>
    </message>
    <message>
        <source>備考</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>整形済みファイルを開く</source>
        <translation>Open formatted file</translation>
    </message>
    <message>
        <source>フォルダーを開く</source>
        <translation>Show in folder</translation>
    </message>
    <message>
        <source>パスをコピー</source>
        <translation>Copy path</translation>
    </message>
</context>
<context>
    <name>zunvelo::app::RuleProposalDialog</name>
    <message>
        <source>%1 の規則</source>
        <translation>Rule for %1</translation>
    </message>
    <message>
        <source>規則にする</source>
        <translation>Use this rule</translation>
    </message>
    <message>
        <source>チェックした行を除いて提案し直す</source>
        <translation>Propose again without the checked lines</translation>
    </message>
    <message>
        <source>正規表現：</source>
        <translation>Regular expression:</translation>
    </message>
    <message>
        <source>印を付けていないのに取る行（この種類でない行にチェック）：</source>
        <translation>Lines it takes that you did not mark (check those not of this kind):</translation>
    </message>
    <message>
        <source>%1 行目：%2</source>
        <translation>line %1: %2</translation>
    </message>
    <message>
        <source>印を付けた行をすべて取り、除いた行を取らない規則は見つかりませんでした。</source>
        <translation>No rule takes every marked line and none of the excluded ones.</translation>
    </message>
    <message>
        <source>この正規表現は解釈できません。</source>
        <translation>This regular expression cannot be interpreted.</translation>
    </message>
    <message>
        <source>印を付けた行：%1 行のうち %2 行を取ります。ほかの行：%3 行を取ります。</source>
        <translation>Marked lines: takes %2 of %1. Other lines: takes %3.</translation>
    </message>
</context>
<context>
    <name>zunvelo::app::IntakeProgress</name>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>整形したファイル：%1 / %2</source>
        <translation>Files done: %1 of %2</translation>
    </message>
</context>
</TS>
