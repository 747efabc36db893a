function halfWritten(tagContent, parser {
    return Node("ConstNode", "x");
}
