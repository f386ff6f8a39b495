<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>Boxes</name>
    <message>
        <source>Open settings</source>
        <translation>打开设置</translation>
    </message>
    <message>
        <source>Show the last errors</source>
        <translation>显示上一次错误</translation>
    </message>
    <message>
        <source>Set the picture width</source>
        <translation>设置图片宽度</translation>
    </message>
    <message>
        <source>Set the picture height</source>
        <translation>设置图片高度</translation>
    </message>
    <message>
        <source>Keep proportions</source>
        <translation>保持比例</translation>
    </message>
    <message>
        <source>Auto crop</source>
        <translation>自动裁剪</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>预置尺寸</translation>
    </message>
    <message>
        <source>Choose a preset size</source>
        <translation>选择预置尺寸</translation>
    </message>
    <message>
        <source>Click to set the brightness level</source>
        <translation>点击设置亮度级别</translation>
    </message>
    <message>
        <source>Click to set the contrast level</source>
        <translation>点击设置对比级别</translation>
    </message>
    <message>
        <source>Hue</source>
        <translation>灰度</translation>
    </message>
    <message>
        <source>Click to set the hue</source>
        <translation>点击设置灰度</translation>
    </message>
    <message>
        <source>Click to set the saturation</source>
        <translation>点击设置饱和度</translation>
    </message>
    <message>
        <source>Click to set the lightness</source>
        <translation>点击设置明度</translation>
    </message>
    <message>
        <source>Click to set the red level</source>
        <translation>点击设置红色级别</translation>
    </message>
    <message>
        <source>Click to set the green level</source>
        <translation>点击设置绿色级别</translation>
    </message>
    <message>
        <source>Click to set the blue level</source>
        <translation>点击设置蓝色级别</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>自定义</translation>
    </message>
    <message>
        <source>Double-click to cancel the current processing</source>
        <translation>双击取消当前处理</translation>
    </message>
    <message>
        <source>Click here to cancel the current processing</source>
        <translation>点击此处取消当前处理</translation>
    </message>
    <message>
        <source>Drag pictures here to resize them</source>
        <translation>拖动图片到此处重调图片尺寸</translation>
    </message>
    <message>
        <source>Resize Pictavo Settings</source>
        <translation>Resize Pictavo Settings</translation>
    </message>
    <message>
        <source>Drag pictures here to adjust<byte value="xd"/>
the colour balance (RGB values)</source>
        <translation>拖动图片到此处调整<byte value="xd"/>
色彩平衡 (RGB 值)</translation>
    </message>
    <message>
        <source>Color Balance Pictavo Settings</source>
        <translation>Color Balance Pictavo Settings</translation>
    </message>
    <message>
        <source>Drag pictures here to adjust<byte value="xd"/>
hue, saturation, lightness</source>
        <translation>拖动图片到此处调整<byte value="xd"/>
灰度, 饱和度, 明度</translation>
    </message>
    <message>
        <source>Hue&amp;Saturation Pictavo Settings</source>
        <translation>Hue&amp;Saturation Pictavo Settings</translation>
    </message>
    <message>
        <source>Drag pictures here to adjust<byte value="xd"/>
brightness and contrast</source>
        <translation>拖动图片到此处调整<byte value="xd"/>
亮度和对比度</translation>
    </message>
    <message>
        <source>Brightness&amp;Contrast Pictavo Settings</source>
        <translation>Brightness&amp;Contrast Pictavo Settings</translation>
    </message>
    <message>
        <source>Custom box<byte value="xd"/>
(drag pictures here to process them)</source>
        <translation>自定义处理栏<byte value="xd"/>
(拖动图片到此处处理)</translation>
    </message>
    <message>
        <source>Custom box settings</source>
        <translation>自定义处理栏设置</translation>
    </message>
    <message>
        <source>Drag pictures here to rotate them left (-90°)</source>
        <translation>拖动图片到此处向左旋转图片 (-90°)</translation>
    </message>
    <message>
        <source>Rotate Left</source>
        <translation>Rotate Left</translation>
    </message>
    <message>
        <source>Drag pictures here to rotate them right (90°)</source>
        <translation>拖动图片到此处向右旋转图片 (90°)</translation>
    </message>
    <message>
        <source>Rotate Right</source>
        <translation>Rotate Right</translation>
    </message>
    <message>
        <source>Drag pictures here to rotate them 180°</source>
        <translation>拖动图片到此处旋转图片 180°</translation>
    </message>
    <message>
        <source>Rotate 180</source>
        <translation>Rotate 180</translation>
    </message>
    <message>
        <source>Drag pictures here to flip them horizontally</source>
        <translation>拖动图片到此处水平翻转图片</translation>
    </message>
    <message>
        <source>Flip Horizontal</source>
        <translation>Flip Horizontal</translation>
    </message>
    <message>
        <source>Drag pictures here to flip them vertically</source>
        <translation>拖动图片到此处垂直翻转图片</translation>
    </message>
    <message>
        <source>Flip Vertical</source>
        <translation>Flip Vertical</translation>
    </message>
    <message>
        <source>Drag pictures here to level them automatically</source>
        <translation>拖动图片到此处自动处理图片级别</translation>
    </message>
    <message>
        <source>Auto Level</source>
        <translation>Auto Level</translation>
    </message>
    <message>
        <source>Drag pictures here to adjust their contrast automatically</source>
        <translation>拖动图片到此处自动调整对比度</translation>
    </message>
    <message>
        <source>Auto Contrast</source>
        <translation>Auto Contrast</translation>
    </message>
    <message>
        <source>Drag pictures here to remove red eyes</source>
        <translation>拖动图片到此处自动消除红眼</translation>
    </message>
    <message>
        <source>Drag pictures here for a custom processing</source>
        <translation>拖动图片到此处来自定义处理</translation>
    </message>
    <message>
        <source>Bright</source>
        <extracomment>Brightness, short: 40 pixels up to the next caption.</extracomment>
        <translation>亮度</translation>
    </message>
    <message>
        <source>Contr.</source>
        <extracomment>Contrast, short: 52 pixels up to the settings picture.</extracomment>
        <translation>对比度</translation>
    </message>
    <message>
        <source>Sat</source>
        <extracomment>Saturation, short: 28 pixels up to the next caption.</extracomment>
        <translation>饱和</translation>
    </message>
    <message>
        <source>Light</source>
        <extracomment>Lightness, short: 36 pixels up to the settings picture.</extracomment>
        <translation>明度</translation>
    </message>
    <message>
        <source>R</source>
        <extracomment>Red, one letter: 28 pixels up to the next caption.</extracomment>
        <translation>红</translation>
    </message>
    <message>
        <source>G</source>
        <extracomment>Green, one letter.</extracomment>
        <translation>绿</translation>
    </message>
    <message>
        <source>B</source>
        <extracomment>Blue, one letter.</extracomment>
        <translation>蓝</translation>
    </message>
    <message>
        <source>Resize</source>
        <translation>重调尺寸</translation>
    </message>
    <message>
        <source>Color balance</source>
        <translation>色彩平衡</translation>
    </message>
    <message>
        <source>Hue/Saturation/Lightness</source>
        <translation>灰度和饱和度</translation>
    </message>
    <message>
        <source>Brightness/Contrast</source>
        <translation>亮度和对比度</translation>
    </message>
    <message>
        <source>Do not enlarge smaller pictures</source>
        <translation>不放大较小的图片</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Try &apos;pictavo --help&apos;.</source>
        <translation>请尝试 &apos;pictavo --help&apos;。</translation>
    </message>
    <message>
        <source>The running Pictavo did not take the files.</source>
        <translation>正在运行的 Pictavo 没有接收这些文件。</translation>
    </message>
    <message>
        <source>Show this help and exit.</source>
        <translation>显示此帮助并退出。</translation>
    </message>
    <message>
        <source>Show the version and the libraries and exit.</source>
        <translation>显示版本和所用的库并退出。</translation>
    </message>
    <message>
        <source>Process the files with the box NAME (its caption, or its file name such as box3.dat) at once, without the menu.</source>
        <translation>立即用处理栏 NAME（它的标题，或文件名如 box3.dat）处理这些文件，不显示菜单。</translation>
    </message>
    <message>
        <source>NAME</source>
        <translation>NAME</translation>
    </message>
    <message>
        <source>Edit pictures in batches by drag and drop.
With files, the running Pictavo (started if needed) comes into view and asks with a menu which box processes them.</source>
        <translation>拖放即可批量处理图片。
带文件启动时，正在运行的 Pictavo（必要时先启动）会显示出来，并用菜单询问由哪个处理栏处理这些文件。</translation>
    </message>
    <message>
        <source>Pictures or folders to process.</source>
        <translation>要处理的图片或文件夹。</translation>
    </message>
    <message>
        <source>[FILE...]</source>
        <translation>[文件...]</translation>
    </message>
    <message>
        <source>--box needs the name of a box.</source>
        <translation>--box 需要一个处理栏的名称。</translation>
    </message>
    <message>
        <source>--box needs files to process.</source>
        <translation>--box 需要要处理的文件。</translation>
    </message>
</context>
<context>
    <name>DontAskAgain</name>
    <message>
        <source>Do not ask me again</source>
        <translation>Do not ask me again</translation>
    </message>
</context>
<context>
    <name>Language</name>
    <message>
        <source>Automatic (desktop language)</source>
        <translation>自动 (跟随桌面语言)</translation>
    </message>
</context>
<context>
    <name>OverwritePrompt</name>
    <message>
        <source>Confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>File %1 already exists. Do you want to replace it?</source>
        <translation>File %1 already exists. Do you want to replace it?</translation>
    </message>
</context>
<context>
    <name>Positions</name>
    <message>
        <source>Center</source>
        <translation>居中对齐</translation>
    </message>
    <message>
        <source>Top Left</source>
        <translation>顶部靠左</translation>
    </message>
    <message>
        <source>Top Center</source>
        <translation>顶部居中</translation>
    </message>
    <message>
        <source>Top Right</source>
        <translation>顶部靠右</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>左对齐</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>右对齐</translation>
    </message>
    <message>
        <source>Bottom Left</source>
        <translation>底部靠左</translation>
    </message>
    <message>
        <source>Bottom Center</source>
        <translation>底部居中</translation>
    </message>
    <message>
        <source>Bottom Right</source>
        <translation>底部靠右</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Preset files (*.bps)</source>
        <translation>预置文件 (*.bps)</translation>
    </message>
    <message>
        <source>Pictures (%1)</source>
        <translation>图片 (%1)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>所有文件 (*)</translation>
    </message>
</context>
<context>
    <name>Startup</name>
    <message>
        <source>Pictavo needs X11: its strip sits at exact places at the screen&apos;s edge and stays on top, which Wayland does not allow. This Wayland session offers no XWayland (no X server answers at DISPLAY). Install or enable XWayland (Debian: package xwayland) and start Pictavo again, or use pictavo-cli.</source>
        <translation>Pictavo 需要 X11：它的窗口条要停在屏幕边缘的精确位置并总在最前，Wayland 不允许这样做。此 Wayland 会话没有提供 XWayland（DISPLAY 处没有 X 服务器应答）。请安装或启用 XWayland（Debian：软件包 xwayland）后重新启动 Pictavo，或使用 pictavo-cli。</translation>
    </message>
    <message>
        <source>No display: no X server answers at DISPLAY and no Wayland session is running. Pictavo needs a desktop; pictavo-cli works without one.</source>
        <translation>没有显示器：DISPLAY 处没有 X 服务器应答，也没有运行 Wayland 会话。Pictavo 需要桌面环境；pictavo-cli 无需桌面即可使用。</translation>
    </message>
</context>
<context>
    <name>pictavo::HelpWindow</name>
    <message>
        <source>Pictavo help</source>
        <translation>Pictavo 帮助</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>关闭(&amp;C)</translation>
    </message>
    <message>
        <source>No browser could be started; the page is %1</source>
        <translation>无法启动浏览器; 页面文件为 %1</translation>
    </message>
</context>
<context>
    <name>pictavo::TfmAbout</name>
    <message>
        <source>About Pictavo</source>
        <translation>关于 Pictavo</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>版本 %1</translation>
    </message>
    <message>
        <source>Edit pictures in batches by drag and drop.</source>
        <translation>拖放即可批量处理图片.</translation>
    </message>
    <message>
        <source>Built with:</source>
        <translation>使用的程序库:</translation>
    </message>
    <message>
        <source>Licence: GNU General Public License, version 3 or later (GPL-3.0-or-later). The program comes with no warranty.</source>
        <translation>许可证: GNU 通用公共许可证第 3 版或更高版本 (GPL-3.0-or-later). 本程序不提供任何担保.</translation>
    </message>
</context>
<context>
    <name>pictavo::TfmConfigFormat</name>
    <message>
        <source>Configure image format</source>
        <translation>配置图像格式</translation>
    </message>
    <message>
        <source>Set here the format the processed photos are saved in</source>
        <translation>在此处设置处理后要保存的相片格式</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Progressive</source>
        <translation>渐进</translation>
    </message>
    <message>
        <source>Optimise Huffman codes</source>
        <translation>优化 Huffman 代码</translation>
    </message>
    <message>
        <source>Keep EXIF information</source>
        <translation>保留 EXIF 信息</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>品质</translation>
    </message>
    <message>
        <source>Smoothing</source>
        <translation>平滑</translation>
    </message>
    <message>
        <source>B/W</source>
        <translation>B/W</translation>
    </message>
    <message>
        <source>Interlaced</source>
        <translation>交错</translation>
    </message>
    <message>
        <source>Number of colours</source>
        <translation>颜色数</translation>
    </message>
    <message>
        <source>None</source>
        <translation>无</translation>
    </message>
    <message>
        <source>RLE</source>
        <translation>RLE</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>压缩</translation>
    </message>
    <message>
        <source>Uncompressed</source>
        <translation>未压缩</translation>
    </message>
    <message>
        <source>JPEG</source>
        <translation>JPEG</translation>
    </message>
    <message>
        <source>LZW</source>
        <translation>LZW</translation>
    </message>
    <message>
        <source>Huffman</source>
        <translation>Huffman</translation>
    </message>
    <message>
        <source>Packbits / RLE</source>
        <translation>Packbits / RLE</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>最大</translation>
    </message>
    <message>
        <source>Sub</source>
        <translation>Sub</translation>
    </message>
    <message>
        <source>Paeth</source>
        <translation>Paeth</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>过滤</translation>
    </message>
    <message>
        <source>Background colour</source>
        <translation>背景颜色</translation>
    </message>
    <message>
        <source>B/W </source>
        <translation>B/W </translation>
    </message>
    <message>
        <source>16M</source>
        <translation>16M</translation>
    </message>
    <message>
        <source>Lossless</source>
        <translation>无损</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>速度</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>距离</translation>
    </message>
    <message>
        <source>Effort</source>
        <translation>压缩力度</translation>
    </message>
    <message>
        <source>Largest file size</source>
        <translation>最大文件大小</translation>
    </message>
    <message>
        <source> KB</source>
        <translation> KB</translation>
    </message>
    <message>
        <source>No limit</source>
        <translation>不限</translation>
    </message>
    <message>
        <source>The quality is lowered as far as needed to keep each file within this size (1 KB = 1024 bytes)</source>
        <translation>必要时降低品质，使每个文件不超过此大小（1 KB = 1024 字节）</translation>
    </message>
</context>
<context>
    <name>pictavo::TfmMain</name>
    <message>
        <source>Edit pictures in one drag</source>
        <translation>Edit pictures in one drag</translation>
    </message>
    <message>
        <source>Use the desktop resolution</source>
        <translation>使用桌面分辨率</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Are you sure you want to clear all Pictavo panels?</source>
        <translation>Are you sure you want to clear all Pictavo panels?</translation>
    </message>
    <message>
        <source>This process will overwrite the original files<byte value="xd"/>
Do you want to continue?</source>
        <translation>This process will overwrite the original files<byte value="xd"/>
Do you want to continue?</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>The new language takes effect when Pictavo starts again.</source>
        <translation>新的语言将在 Pictavo 再次启动时生效。</translation>
    </message>
    <message>
        <source>Undo last run</source>
        <translation>撤销上次处理</translation>
    </message>
    <message>
        <source>There is no run of this box to undo.</source>
        <translation>此处理栏没有可以撤销的处理。</translation>
    </message>
    <message>
        <source>Remove %1</source>
        <translation>删除 %1</translation>
    </message>
    <message>
        <source>Keep %1: it was changed after the run</source>
        <translation>保留 %1：处理之后它已被修改</translation>
    </message>
    <message>
        <source>Put back %1 from the trash</source>
        <translation>从回收站恢复 %1</translation>
    </message>
    <message>
        <source>Put back the original as %1, beside the changed file</source>
        <translation>将原文件恢复为 %1，放在被修改的文件旁边</translation>
    </message>
    <message>
        <source>Cannot put back %1: it is no longer in the trash</source>
        <translation>无法恢复 %1：它已不在回收站中</translation>
    </message>
    <message>
        <source>... and %1 more</source>
        <translation>……另外还有 %1 项</translation>
    </message>
    <message>
        <source>Keep %1: its original is no longer in the trash</source>
        <translation>保留 %1：它的原文件已不在回收站中</translation>
    </message>
    <message>
        <source>An undo is under way.</source>
        <translation>正在撤销。</translation>
    </message>
    <message>
        <source>The run of %1 is still going on: undo it once it has ended.</source>
        <translation>%1 开始的处理仍在进行：请在它结束后再撤销。</translation>
    </message>
    <message>
        <source>The journal of this run is damaged (%1): only what it records before can be undone.</source>
        <translation>此处理的记录已损坏（%1）：只能撤销损坏之前记录的步骤。</translation>
    </message>
    <message>
        <source>Undo the run of %1 on this box?</source>
        <translation>撤销此处理栏在 %1 的处理吗？</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>Enable or disable the hints</source>
        <translation>启用/禁用提示信息</translation>
    </message>
    <message>
        <source>Always on top</source>
        <translation>总在最前</translation>
    </message>
    <message>
        <source>Adjust the window size to newly added boxes</source>
        <translation>自动调整窗口尺寸以适应新添加的处理栏</translation>
    </message>
    <message>
        <source>Every question answered with &quot;Do not ask me again&quot; will be asked again.</source>
        <translation>所有以“不再询问”回答过的问题将重新询问.</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Hide</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>This desktop has no notification area, so Pictavo cannot hide there. The window stays on screen; to end the program, use the close button.</source>
        <translation>此桌面没有系统栏通知区, Pictavo 无法隐藏到那里. 窗口将留在屏幕上; 要退出程序, 请使用关闭按钮.</translation>
    </message>
    <message>
        <source>Search dropped folders</source>
        <translation>搜索拖入的文件夹</translation>
    </message>
    <message>
        <source>A dropped folder stands for the pictures in it and in its sub-folders</source>
        <translation>拖入的文件夹代表其中及其子文件夹中的图片</translation>
    </message>
    <message>
        <source>Searching the dropped folders: %1 pictures found</source>
        <translation>正在搜索拖入的文件夹：已找到 %1 张图片</translation>
    </message>
    <message>
        <source>Custom processing...</source>
        <translation>自定义处理...</translation>
    </message>
    <message>
        <source>Red-eye fixer</source>
        <translation>消除红眼</translation>
    </message>
    <message>
        <source>There is no box named &quot;%1&quot;.</source>
        <translation>没有名为“%1”的处理栏。</translation>
    </message>
    <message>
        <source>Process 1 picture with</source>
        <translation>用以下方式处理 1 张图片</translation>
    </message>
    <message>
        <source>Process %1 pictures with</source>
        <translation>用以下方式处理 %1 张图片</translation>
    </message>
    <message>
        <source>Open output folder</source>
        <translation>打开输出文件夹</translation>
    </message>
    <message>
        <source>Quick box</source>
        <translation>快速处理栏</translation>
    </message>
    <message>
        <source>1 picture written</source>
        <translation>已写入 1 张图片</translation>
    </message>
    <message>
        <source>%1 pictures written</source>
        <translation>已写入 %1 张图片</translation>
    </message>
    <message>
        <source>, %1 failed</source>
        <translation>，%1 张失败</translation>
    </message>
    <message>
        <source>Open folder</source>
        <translation>打开文件夹</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>撤销</translation>
    </message>
    <message>
        <source>Box %1: %2</source>
        <translation>处理栏 %1：%2</translation>
    </message>
    <message>
        <source>Show &amp;hints</source>
        <translation>显示提示(&amp;H)</translation>
    </message>
    <message>
        <source>Auto-si&amp;ze the window</source>
        <translation>窗口自动尺寸(&amp;Z)</translation>
    </message>
    <message>
        <source>&amp;Start at login</source>
        <translation>开机自动运行(&amp;S)</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>文件(&amp;F)</translation>
    </message>
    <message>
        <source>C&amp;lear boxes</source>
        <translation>清空处理栏(&amp;L)</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>退出(&amp;X)</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>查看(&amp;V)</translation>
    </message>
    <message>
        <source>Ask remembered questions a&amp;gain</source>
        <translation>重新询问已记住的问题(&amp;G)</translation>
    </message>
    <message>
        <source>&amp;Settings...</source>
        <translation>设置(&amp;S)...</translation>
    </message>
    <message>
        <source>&amp;Remove</source>
        <translation>移除(&amp;R)</translation>
    </message>
    <message>
        <source>&amp;Undo last run</source>
        <translation>撤销上次处理(&amp;U)</translation>
    </message>
    <message>
        <source>&amp;Appearance</source>
        <translation>外观(&amp;A)</translation>
    </message>
    <message>
        <source>Window &amp;opacity</source>
        <translation>窗口不透明(&amp;O)</translation>
    </message>
    <message>
        <source>Auto h&amp;ide</source>
        <translation>自动隐藏(&amp;I)</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>帮助(&amp;H)</translation>
    </message>
    <message>
        <source>Pictavo &amp;help</source>
        <translation>Pictavo 帮助(&amp;H)</translation>
    </message>
    <message>
        <source>Visit the home &amp;page...</source>
        <translation>访问主页(&amp;P)...</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>关于(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;New box</source>
        <translation>新建处理栏(&amp;N)</translation>
    </message>
    <message>
        <source>C&amp;ustom box</source>
        <translation>自定义处理栏(&amp;I)</translation>
    </message>
    <message>
        <source>&amp;Resize box</source>
        <translation>重调尺寸处理栏(&amp;R)</translation>
    </message>
    <message>
        <source>&amp;Brightness and contrast box</source>
        <translation>亮度和对比度处理栏(&amp;B)</translation>
    </message>
    <message>
        <source>&amp;Colour balance box</source>
        <translation>色彩平衡处理栏(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;Hue and saturation box</source>
        <translation>灰度和饱和度处理栏(&amp;H)</translation>
    </message>
    <message>
        <source>&amp;Language</source>
        <translation>语言(&amp;L)</translation>
    </message>
    <message>
        <source>&amp;Show</source>
        <translation>显示(&amp;S)</translation>
    </message>
</context>
<context>
    <name>pictavo::TfmMinimize</name>
    <message>
        <source>Note: minimised to the notification area</source>
        <translation>提示: 最小化到系统栏通知区</translation>
    </message>
    <message>
        <source>The Pictavo window will be minimised to the notification area. To restore it, click the Pictavo icon in the notification area.</source>
        <translation>Pictavo 窗口将最小化到系统栏通知区. 要还原窗口,请点击系统栏通知区的 Pictavo 图标.</translation>
    </message>
    <message>
        <source>Do not show this note again</source>
        <translation>不再显示此提示</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>pictavo::TfmProcPreview</name>
    <message>
        <source>Preview</source>
        <translation>预览</translation>
    </message>
    <message>
        <source>Original</source>
        <translation>原始</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>结果</translation>
    </message>
    <message>
        <source>Show the original</source>
        <translation>显示原图</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>平滑</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>pictavo::TfmProcessor</name>
    <message>
        <source>Flip horizontally</source>
        <translation>水平翻转</translation>
    </message>
    <message>
        <source>Flip vertically</source>
        <translation>垂直翻转</translation>
    </message>
    <message>
        <source>No rotation</source>
        <translation>不旋转</translation>
    </message>
    <message>
        <source>Rotate right (90°)</source>
        <translation>向右旋转 (90°)</translation>
    </message>
    <message>
        <source>Rotate left (-90°)</source>
        <translation>向左旋转 (-90°)</translation>
    </message>
    <message>
        <source>Rotate 180°</source>
        <translation>旋转 180°</translation>
    </message>
    <message>
        <source>Flip</source>
        <translation>翻转</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>旋转</translation>
    </message>
    <message>
        <source>None</source>
        <translation>无</translation>
    </message>
    <message>
        <source>Triangle</source>
        <translation>三角函数</translation>
    </message>
    <message>
        <source>Hermite</source>
        <translation>厄米插值</translation>
    </message>
    <message>
        <source>Bell</source>
        <translation>贝尔插值</translation>
    </message>
    <message>
        <source>B-spline</source>
        <translation>样条函数</translation>
    </message>
    <message>
        <source>Lanczos3</source>
        <translation>稀疏矩阵3</translation>
    </message>
    <message>
        <source>Mitchell</source>
        <translation>米切尔值</translation>
    </message>
    <message>
        <source>Nearest</source>
        <translation>最接近值</translation>
    </message>
    <message>
        <source>Linear</source>
        <translation>线性函数</translation>
    </message>
    <message>
        <source>Fast linear</source>
        <translation>固定线性</translation>
    </message>
    <message>
        <source>Bilinear</source>
        <translation>双线性值</translation>
    </message>
    <message>
        <source>Bicubic</source>
        <translation>二元三次</translation>
    </message>
    <message>
        <source>Keep proportions</source>
        <translation>保持比例</translation>
    </message>
    <message>
        <source>Automatic crop</source>
        <translation>自动裁剪</translation>
    </message>
    <message>
        <source>Fast downscale for JPEG sources</source>
        <translation>JPEG 源快速缩小</translation>
    </message>
    <message>
        <source>Start from the camera RAW&apos;s embedded JPEG preview, or from a JPEG decoded at a reduced scale, when that is at least twice the new size: much faster, slightly softer</source>
        <translation>当相机 RAW 内嵌的 JPEG 预览或以缩小比例解码的 JPEG 至少为新尺寸的两倍时，从它开始：快得多，略微柔和</translation>
    </message>
    <message>
        <source>&lt;Preset size&gt;</source>
        <translation>&lt;预置尺寸&gt;</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>宽度</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>高度</translation>
    </message>
    <message>
        <source>Algorithm</source>
        <translation>算法</translation>
    </message>
    <message>
        <source>Auto contrast</source>
        <translation>自动对比度</translation>
    </message>
    <message>
        <source>Auto level</source>
        <translation>自动级别</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>重置</translation>
    </message>
    <message>
        <source>Brightness and contrast</source>
        <translation>亮度和对比度</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>亮度</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>对比度</translation>
    </message>
    <message>
        <source>Automatic adjustment</source>
        <translation>自动调整</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>红</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>绿</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>蓝</translation>
    </message>
    <message>
        <source>Hue</source>
        <translation>灰度</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>饱和度</translation>
    </message>
    <message>
        <source>Lightness</source>
        <translation>明度</translation>
    </message>
    <message>
        <source>Colour balance</source>
        <translation>色彩平衡</translation>
    </message>
    <message>
        <source>Hue, saturation, lightness, gamma</source>
        <translation>灰度, 饱和度, 明度, 伽玛值</translation>
    </message>
    <message>
        <source>Gamma</source>
        <translation>伽玛值</translation>
    </message>
    <message>
        <source>Greyscale</source>
        <translation>灰度化</translation>
    </message>
    <message>
        <source>Negative</source>
        <translation>负片</translation>
    </message>
    <message>
        <source>Bump map</source>
        <translation>凸起映射</translation>
    </message>
    <message>
        <source>Emboss</source>
        <translation>浮雕</translation>
    </message>
    <message>
        <source>Mosaic</source>
        <translation>马赛克</translation>
    </message>
    <message>
        <source>Blur</source>
        <translation>模糊</translation>
    </message>
    <message>
        <source>Sharpen</source>
        <translation>锐化</translation>
    </message>
    <message>
        <source>Colour</source>
        <translation>颜色</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>尺寸</translation>
    </message>
    <message>
        <source>Fixed</source>
        <translation>固定的</translation>
    </message>
    <message>
        <source>Relative</source>
        <translation>相对的</translation>
    </message>
    <message>
        <source>X offset</source>
        <translation>X-偏移</translation>
    </message>
    <message>
        <source>Y offset</source>
        <translation>Y-偏移</translation>
    </message>
    <message>
        <source>Relative to the image size</source>
        <translation>相对于图像尺寸</translation>
    </message>
    <message>
        <source>Pixels</source>
        <translation>像素</translation>
    </message>
    <message>
        <source>Percent</source>
        <translation>百分比</translation>
    </message>
    <message>
        <source>Canvas width</source>
        <translation>画布宽度</translation>
    </message>
    <message>
        <source>Canvas height</source>
        <translation>画布高度</translation>
    </message>
    <message>
        <source>Canvas colour</source>
        <translation>画布颜色</translation>
    </message>
    <message>
        <source>Shadow</source>
        <translation>阴影</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>图片</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明</translation>
    </message>
    <message>
        <source>X-Y offset</source>
        <translation>X-Y 偏移</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>位置</translation>
    </message>
    <message>
        <source>Open picture</source>
        <translation>打开图片</translation>
    </message>
    <message>
        <source>Pictures (*.jpg *.jpeg *.png *.bmp *.gif *.tif *.tiff *.pcx)</source>
        <translation>图片 (*.jpg *.jpeg *.png *.bmp *.gif *.tif *.tiff *.pcx)</translation>
    </message>
    <message>
        <source>Radius</source>
        <translation>界限</translation>
    </message>
    <message>
        <source>X distance</source>
        <translation>X 距离</translation>
    </message>
    <message>
        <source>Y distance</source>
        <translation>Y 距离</translation>
    </message>
    <message>
        <source>Background colour</source>
        <translation>背景颜色</translation>
    </message>
    <message>
        <source>Shadow colour</source>
        <translation>阴影颜色</translation>
    </message>
    <message>
        <source>Align left</source>
        <translation>左对齐</translation>
    </message>
    <message>
        <source>Align right</source>
        <translation>右对齐</translation>
    </message>
    <message>
        <source>Centre</source>
        <translation>居中</translation>
    </message>
    <message>
        <source>Font</source>
        <translation>字体</translation>
    </message>
    <message>
        <source>Anti-aliasing</source>
        <translation>反锯齿</translation>
    </message>
    <message>
        <source>Text colour</source>
        <translation>文本颜色</translation>
    </message>
    <message>
        <source>Create a new processing box for this processing</source>
        <translation>为此处理创建新的处理栏</translation>
    </message>
    <message>
        <source> Output </source>
        <translation> 输出 </translation>
    </message>
    <message>
        <source>Operation</source>
        <translation>操作</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>重命名</translation>
    </message>
    <message>
        <source>A file name can not contain following characters: &quot; * ? : &lt; &gt; |</source>
        <translation>A file name can not contain following characters: &quot; * ? : &lt; &gt; |</translation>
    </message>
    <message>
        <source>Folder &apos;%1&apos; that you specify in Specific Folder doesn&apos;t exist</source>
        <translation>Folder &apos;%1&apos; that you specify in Specific Folder doesn&apos;t exist</translation>
    </message>
    <message>
        <source>Unrecognized identifier found.<byte value="xd"/>
Allowed identifiers are /F /W /H /d /m /y /h /n /s /Ty /Tm /Td /Th /Tn /Ts /c /M</source>
        <translation>Unrecognized identifier found.<byte value="xd"/>
Allowed identifiers are /F /W /H /d /m /y /h /n /s /Ty /Tm /Td /Th /Tn /Ts /c /M</translation>
    </message>
    <message>
        <source>Choose the output folder</source>
        <translation>选择输出文件夹</translation>
    </message>
    <message>
        <source>Custom box settings</source>
        <translation>自定义处理栏设置</translation>
    </message>
    <message>
        <source>Processing priority</source>
        <translation>处理优先级</translation>
    </message>
    <message>
        <source>Move up</source>
        <translation>上移</translation>
    </message>
    <message>
        <source>Move down</source>
        <translation>下移</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Description should not be empty<byte value="xd"/>
Please specify a description</source>
        <translation>Description should not be empty<byte value="xd"/>
Please specify a description</translation>
    </message>
    <message>
        <source>Following identifiers that can be used to form a new filename:</source>
        <translation>Following identifiers that can be used to form a new filename:</translation>
    </message>
    <message>
        <source>/F: Original file name</source>
        <translation>/F: Original file name</translation>
    </message>
    <message>
        <source>/W: Photo width</source>
        <translation>/W: Photo width</translation>
    </message>
    <message>
        <source>/H: Photo height</source>
        <translation>/H: Photo height</translation>
    </message>
    <message>
        <source>/d: Created date of the file</source>
        <translation>/d: Created date of the file</translation>
    </message>
    <message>
        <source>/m: Created month of the file</source>
        <translation>/m: Created month of the file</translation>
    </message>
    <message>
        <source>/y: Created year of the file</source>
        <translation>/y: Created year of the file</translation>
    </message>
    <message>
        <source>/h: Created hour of the file</source>
        <translation>/h: Created hour of the file</translation>
    </message>
    <message>
        <source>/n: Created minute of the file</source>
        <translation>/n: Created minute of the file</translation>
    </message>
    <message>
        <source>/s: Created second of the file</source>
        <translation>/s: Created second of the file</translation>
    </message>
    <message>
        <source>*Identifier is case sensitive,/H is not the same as /h</source>
        <translation>*Identifier is case sensitive,/H is not the same as /h</translation>
    </message>
    <message>
        <source>Example if the original filename is &apos;photo.jpg&apos; and the Output Format that you set is JPEG</source>
        <translation>Example if the original filename is &apos;photo.jpg&apos; and the Output Format that you set is JPEG</translation>
    </message>
    <message>
        <source>/F(/Wx/H): If the result width and height is 1024x768 then the new filename is &apos;photo(1024x768).jpg&apos;</source>
        <translation>/F(/Wx/H): If the result width and height is 1024x768 then the new filename is &apos;photo(1024x768).jpg&apos;</translation>
    </message>
    <message>
        <source>/F_Small : The new filename is &apos;photo_small.jpg&apos;</source>
        <translation>/F_Small : The new filename is &apos;photo_small.jpg&apos;</translation>
    </message>
    <message>
        <source>/F_/y/m/d : If the file created on 2006/01/31 then the new filename is &apos;photo_20060131.jpg&apos;</source>
        <translation>/F_/y/m/d : If the file created on 2006/01/31 then the new filename is &apos;photo_20060131.jpg&apos;</translation>
    </message>
    <message>
        <source>X1</source>
        <translation>X1</translation>
    </message>
    <message>
        <source>Y1</source>
        <translation>Y1</translation>
    </message>
    <message>
        <source>X2</source>
        <translation>X2</translation>
    </message>
    <message>
        <source>Y2</source>
        <translation>Y2</translation>
    </message>
    <message>
        <source>Save as preset</source>
        <translation>保存为预置</translation>
    </message>
    <message>
        <source>Load preset</source>
        <translation>载入预置</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>预览</translation>
    </message>
    <message>
        <source>Original</source>
        <translation>原图</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>结果</translation>
    </message>
    <message>
        <source>Update preview</source>
        <translation>更新预览</translation>
    </message>
    <message>
        <source>Large preview window</source>
        <translation>大预览窗</translation>
    </message>
    <message>
        <source>Load a picture for the preview</source>
        <translation>载入用于预览的图片</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>前一</translation>
    </message>
    <message>
        <source> Next</source>
        <translation> 后一</translation>
    </message>
    <message>
        <source>Unable to generate the preview of </source>
        <translation>Unable to generate the preview of </translation>
    </message>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>Drag picture files onto this window to preview the result</source>
        <translation>拖动图片文件到此窗口以预览结果</translation>
    </message>
    <message>
        <source>&amp;Description</source>
        <translation>描述(&amp;D)</translation>
    </message>
    <message>
        <source>Prompt before over&amp;writing files</source>
        <translation>覆盖文件前提示(&amp;W)</translation>
    </message>
    <message>
        <source>&amp;Source folder</source>
        <translation>源文件夹(&amp;S)</translation>
    </message>
    <message>
        <source>Su&amp;b-folder</source>
        <translation>子文件夹(&amp;B)</translation>
    </message>
    <message>
        <source>Specific &amp;folder</source>
        <translation>指定文件夹(&amp;F)</translation>
    </message>
    <message>
        <source>B&amp;rowse</source>
        <translation>浏览(&amp;R)</translation>
    </message>
    <message>
        <source>Output for&amp;mat</source>
        <translation>输出格式(&amp;M)</translation>
    </message>
    <message>
        <source>Config&amp;ure</source>
        <translation>配置(&amp;U)</translation>
    </message>
    <message>
        <source>New file &amp;name</source>
        <translation>新文件名(&amp;N)</translation>
    </message>
    <message>
        <source>&amp;Keep the original creation date and time</source>
        <translation>保留原始创建日期和时间(&amp;K)</translation>
    </message>
    <message>
        <source>A folder name can not contain the NUL character</source>
        <translation>文件夹名称不能包含 NUL 字符</translation>
    </message>
    <message>
        <source>Folder name is not valid: no empty level, and none of &quot; * ? : &lt; &gt; |</source>
        <translation>文件夹名称无效: 不能有空的层级, 也不能包含 &quot; * ? : &lt; &gt; |</translation>
    </message>
    <message>
        <source>This folder does not exist.</source>
        <translation>此文件夹不存在.</translation>
    </message>
    <message>
        <source>&amp;Fit the box to the text</source>
        <translation>使文本框适合文本(&amp;F)</translation>
    </message>
    <message>
        <source>The text does not fit its box: %1 of %2 lines are not drawn.</source>
        <translation>文本框容纳不下文本: %2 行中有 %1 行不会绘制.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; comes with Pictavo and is kept as it is.
Please save the preset under another name.</source>
        <translation>&quot;%1&quot; 是 Pictavo 自带的预置, 将保持原样.
请用其他名称保存预置.</translation>
    </message>
    <message>
        <source>A preset named &quot;%1&quot; exists already.
Do you want to replace it?</source>
        <translation>名为 &quot;%1&quot; 的预置已存在.
是否替换?</translation>
    </message>
    <message>
        <source>&amp;General</source>
        <translation>常规(&amp;G)</translation>
    </message>
    <message>
        <source>&amp;Image processing</source>
        <translation>图像处理(&amp;I)</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>帮助(&amp;H)</translation>
    </message>
    <message>
        <source>&amp;Load preset</source>
        <translation>载入预置(&amp;L)</translation>
    </message>
    <message>
        <source>Save as pr&amp;eset</source>
        <translation>保存为预置(&amp;E)</translation>
    </message>
    <message>
        <source>&amp;Process</source>
        <translation>Process(&amp;P)</translation>
    </message>
    <message>
        <source>Do not enlarge smaller pictures</source>
        <translation>不放大较小的图片</translation>
    </message>
    <message>
        <source>Remove the GPS position</source>
        <translation>删除 GPS 位置</translation>
    </message>
    <message>
        <source>Remove all metadata but the colour profile and orientation</source>
        <translation>删除除颜色配置文件和方向以外的所有元数据</translation>
    </message>
    <message>
        <source>/Ty /Tm /Td /Th /Tn /Ts: Year, month, day, hour, minute and second the photo was taken (else those of the file)</source>
        <translation>/Ty /Tm /Td /Th /Tn /Ts：拍摄相片的年、月、日、时、分、秒（没有时为文件的日期）</translation>
    </message>
    <message>
        <source>/c: Running number of the file in its run; /c3: the same with 3 digits (001, 002, ...)</source>
        <translation>/c：文件在本次处理中的序号；/c3：三位数的序号（001、002……）</translation>
    </message>
    <message>
        <source>/M: Camera model</source>
        <translation>/M：相机型号</translation>
    </message>
    <message>
        <source>Identifiers: /F name, /W width, /H height, /y /m /d /h /n /s date of the file, /Ty /Tm /Td /Th /Tn /Ts date taken, /c running number (/c3: 001), /M camera model</source>
        <translation>标识符：/F 文件名，/W 宽度，/H 高度，/y /m /d /h /n /s 文件日期，/Ty /Tm /Td /Th /Tn /Ts 拍摄日期，/c 序号（/c3：001），/M 相机型号</translation>
    </message>
    <message>
        <source>First sample: %1</source>
        <translation>第一个示例：%1</translation>
    </message>
</context>
<context>
    <name>pictavo::TfmRedEyeFixer</name>
    <message>
        <source>Remove red eye</source>
        <translation>消除红眼</translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation>缩小</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>放大</translation>
    </message>
    <message>
        <source>  File name </source>
        <translation>  文件名 </translation>
    </message>
    <message>
        <source>Instructions</source>
        <translation>使用说明</translation>
    </message>
    <message>
        <source>- Select the red-eye area with the mouse<byte value="xd"/>
- Click the &apos;Fix red eye&apos; button<byte value="xd"/>
- Repeat these steps for other red eyes</source>
        <translation>- 用鼠标选取红眼区域<byte value="xd"/>
- 点击 &apos;修正红眼&apos; 按钮<byte value="xd"/>
- 重复使用此步骤修复其它红眼问题</translation>
    </message>
    <message>
        <source> Image %1 of %2 </source>
        <translation> Image %1 of %2 </translation>
    </message>
    <message>
        <source>This is a folder, not a picture.</source>
        <translation>This is a folder, not a picture.</translation>
    </message>
    <message>
        <source>Cannot show %1

%2</source>
        <translation>Cannot show %1

%2</translation>
    </message>
    <message>
        <source>Cannot save %1

%2</source>
        <translation>Cannot save %1

%2</translation>
    </message>
    <message>
        <source>You have made some changes to current image<byte value="xd"/>
Do you want to save it?</source>
        <translation>You have made some changes to current image<byte value="xd"/>
Do you want to save it?</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>撤销(&amp;U)</translation>
    </message>
    <message>
        <source>&amp;Fix red eye</source>
        <translation>修正红眼(&amp;F)</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>保存(&amp;S)</translation>
    </message>
    <message>
        <source>&amp;Previous</source>
        <translation>上一张(&amp;P)</translation>
    </message>
    <message>
        <source>&amp;Next</source>
        <translation>下一张(&amp;N)</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>帮助(&amp;H)</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>关闭(&amp;C)</translation>
    </message>
    <message>
        <source>Pictavo reads %1 but cannot write its format (a camera RAW file is only read).

Save the picture as a JPEG file beside it, %2?</source>
        <translation>Pictavo 可以读取 %1，但不能写入它的格式（相机 RAW 文件只能读取）。

将图片另存为旁边的 JPEG 文件 %2 吗？</translation>
    </message>
</context>
<context>
    <name>pictavo::TfmShowError</name>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Total errors:</source>
        <translation>总计出错:</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Total Error: </source>
        <translation>Total Error: </translation>
    </message>
</context>
<context>
    <name>pictavo::TfmWelcome</name>
    <message>
        <source>Welcome to Pictavo</source>
        <translation>欢迎使用 Pictavo</translation>
    </message>
    <message>
        <source>Getting started</source>
        <translation>开始</translation>
    </message>
    <message>
        <source>Auto hide</source>
        <translation>自动隐藏</translation>
    </message>
    <message>
        <source>By default the Pictavo window hides itself 5 seconds after the mouse leaves it.</source>
        <translation>默认情况下, Pictavo 窗口会在鼠标离开窗口 5 秒后自动隐藏.</translation>
    </message>
    <message>
        <source>To bring it back, move the mouse near where Pictavo is hidden, or click its icon in the notification area.</source>
        <translation>要显示回来, 移动鼠标到 Pictavo  隐藏的区域附近, 或点击系统栏通知区图标.</translation>
    </message>
    <message>
        <source>Pictavo tray icon</source>
        <translation>Pictavo 系统栏图标</translation>
    </message>
    <message>
        <source>You can switch auto hide off by unchecking it in the right-click menu of the tray icon.</source>
        <translation>您可以在系统栏图标的右键菜单中通过取消选择自动隐藏来禁用窗口的自动隐藏.</translation>
    </message>
    <message>
        <source>How to use Pictavo?</source>
        <translation>如何使用 Pictavo ?</translation>
    </message>
    <message>
        <source>Using Pictavo is very simple: select pictures in the file manager or a photo browser and drag them onto a box of the Pictavo window. For example, to resize pictures, drag them onto the resize box.</source>
        <translation>使用 Pictavo 非常简单, 您只需从资源管理器或照片浏览器中选择并拖动到 Pictavo 窗口中的处理栏上即可, 比如:您想调整图片大小,只需拖动图片到重调尺寸处理栏面板上即可.</translation>
    </message>
    <message>
        <source>Click here to learn more about using Pictavo</source>
        <translation>点击此处了解更多的 Pictavo 使用方法</translation>
    </message>
    <message>
        <source>Do not show this message again</source>
        <translation>不再提示此消息</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>There is no resize box yet when Pictavo starts for the first time: make one with File &gt; New box &gt; Resize box (Ctrl+R).</source>
        <translation>首次启动 Pictavo 时还没有重调尺寸处理栏: 请通过 文件 &gt; 新建处理栏 &gt; 重调尺寸处理栏 (Ctrl+R) 创建一个.</translation>
    </message>
</context>
</TS>
