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
        <source>Preset sizes</source>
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
    <name>TDontAskAgain</name>
    <message>
        <source>Do not ask me again</source>
        <translation>Do not ask me again</translation>
    </message>
</context>
<context>
    <name>pictavo::TfmMain</name>
    <message>
        <source>Edit pictures in one drag</source>
        <translation>Edit pictures in one drag</translation>
    </message>
    <message>
        <source>File</source>
        <translation>文件</translation>
    </message>
    <message>
        <source>Clear boxes</source>
        <translation>清空处理栏</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>View</source>
        <translation>查看</translation>
    </message>
    <message>
        <source>Settings...</source>
        <translation>设置...</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>移除</translation>
    </message>
    <message>
        <source>Use the desktop resolution</source>
        <translation>使用桌面分辨率</translation>
    </message>
    <message>
        <source>Show hints</source>
        <translation>显示提示</translation>
    </message>
    <message>
        <source>Auto-size the window</source>
        <translation>窗口自动尺寸</translation>
    </message>
    <message>
        <source>Start at login</source>
        <translation>开机自动运行</translation>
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
</TS>
