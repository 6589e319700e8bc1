<!-- Makes the FileAct request that announces a credit transfer. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="xml" omit-xml-declaration="yes"/>
  <xsl:template match="/">
    <Request><xsl:value-of select="//Id"/></Request>
  </xsl:template>
</xsl:stylesheet>
